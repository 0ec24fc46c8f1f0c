#include "app/message_code_page.h"

#include <string>

#include "host/dos_file.h"
#include "host/utf8_codec.h"

// The copy is a fresh file made exclusively beside `beside`, so a link
// planted at a fixed name is never written through.
bool MessageCodePage::toCodePage437(const char* from, const char* beside, std::string& copy) {
    std::string bytes;
    if (!DosFile::readAll(from, "rb", bytes)) return false;
    bytes = Utf8Codec::toCodePage437(bytes);
    DosFile out;
    bool ok = out.openScratch(beside, "wb", copy) && (bytes.empty() || out.write(bytes.data(), bytes.size()));
    ok = out.close() && ok;
    if (!ok && !copy.empty()) DosFile::remove(copy.c_str());
    return ok;
}
