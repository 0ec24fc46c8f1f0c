/*
 * Seals a draft's text with a CRC-32 line and later recognises it. seal and isDraft build that
 * line through the same sealFor, so recognition means recomputing the line and comparing strings.
 * A file that cannot be read, is too large or holds no Ctrl-Z is no draft.
 */
#include "app/draft_mark.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/dos_file.h"

namespace {

constexpr char endOfFile = 0x1A;
constexpr char label[] = "Quorvex draft ";
constexpr std::size_t checksumDigits = 8;
// A draft is at most a full text; anything much larger is not one.
constexpr std::size_t largestDraft = std::size_t{256} * 1024;

std::uint32_t checksum(const char* bytes, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= static_cast<std::uint8_t>(bytes[i]);
        // Subtracting the low bit from 0 gives all ones or all zeros, so the polynomial goes in
        // only when that bit was set.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string sealFor(std::uint32_t sum) {
    char digits[checksumDigits + 1];
    std::snprintf(digits, sizeof digits, "%08X", static_cast<unsigned>(sum));
    return std::string(1, endOfFile) + label + digits;
}

}  // namespace

std::string DraftMark::seal(const std::string& body) {
    return sealFor(checksum(body.data(), body.size())) + "\n";
}

bool DraftMark::isDraft(const char* path) {
    std::string bytes;
    if (!DosFile::readAll(path, "rb", bytes, largestDraft) || bytes.size() > largestDraft) return false;
    // The seal ends the file, after the one Ctrl-Z; its line end is CR LF.
    std::size_t mark = bytes.rfind(endOfFile);
    if (mark == std::string::npos) return false;
    std::string tail = bytes.substr(mark);
    while (!tail.empty() && (tail.back() == '\n' || tail.back() == '\r')) tail.pop_back();
    std::string body;
    body.reserve(mark);
    // The sum was taken over LF line ends, so "a\r\nb" is summed as "a\nb"; a lone CR stays and
    // counts.
    for (std::size_t i = 0; i < mark; ++i)
        if (!(bytes[i] == '\r' && i + 1 < mark && bytes[i + 1] == '\n')) body.push_back(bytes[i]);
    return body.find(endOfFile) == std::string::npos && tail == sealFor(checksum(body.data(), body.size()));
}
