#pragma once

// The transfer log of a receive from the caller, as the host writes it and
// the editor reads it: one line of four characters, the path, a blank and
// the size. The four characters say what came of the upload.
namespace TransferLog {

constexpr char receivedTag[] = "RCV ";
// Refused as larger than the host accepts: the path names no file, the
// size is the limit.
constexpr char refusedTag[] = "BIG ";
constexpr int tagLength = 4;

}  // namespace TransferLog
