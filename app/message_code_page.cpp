#include "app/message_code_page.h"

#include <string>

#include "host/dos_file.h"
#include "host/utf8_codec.h"

// The recoded bytes go to a fresh file made exclusively beside `beside`, so
// a link planted at a fixed name is never written through.
bool MessageCodePage::recode(const char* from, const char* beside, bool intoUtf8, std::string& written) {
    std::string bytes;
    {
        DosFile in;
        if (!in.open(from, "rb")) return false;
        char chunk[4096];
        for (std::size_t n; (n = in.read(chunk, sizeof chunk)) > 0;) bytes.append(chunk, n);
        in.close();
    }
    bytes = intoUtf8 ? Utf8Codec::fromCodePage437(bytes) : Utf8Codec::toCodePage437(bytes);
    DosFile out;
    bool ok =
        out.openScratch(beside, "wb", written) && (bytes.empty() || out.write(bytes.data(), bytes.size()));
    ok = out.close() && ok;
    if (!ok && !written.empty()) DosFile::remove(written.c_str());
    return ok;
}

bool MessageCodePage::toCodePage437(const char* from, const char* beside, std::string& copy) {
    return recode(from, beside, false, copy);
}

bool MessageCodePage::toUtf8(const char* path) {
    std::string recoded;
    if (!recode(path, path, true, recoded)) return false;
    if (DosFile::rename(recoded.c_str(), path)) return true;
    DosFile::remove(recoded.c_str());
    return false;
}
