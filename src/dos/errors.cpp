/*
 * Maps DOS error numbers to fixed English texts by a linear search of a constant table. The texts
 * are string literals, so the pointer handed out stays valid for the whole run and is not to be
 * freed.
 */
#include "dos/errors.hpp"

#include <array>
#include <utility>

namespace qx::dos {
namespace {

// The DOS extended error texts, by number.
constexpr std::array<std::pair<Status, const char*>, 21> kErrorTexts = {{
    {kInvalidFunction, "Invalid function"},
    {kFileNotFound, "File not found"},
    {kPathNotFound, "Path not found"},
    {kTooManyOpenFiles, "Too many open files"},
    {kAccessDenied, "Access denied"},
    {kInvalidHandle, "Invalid handle"},
    {kNotEnoughMemory, "Insufficient memory"},
    {kInvalidFormat, "Invalid format"},
    {kInvalidDrive, "Invalid drive"},
    {kCurrentDirectory, "Attempt to remove current directory"},
    {kNotSameDevice, "Not same device"},
    {kNoMoreFiles, "No more files"},
    {kWriteProtected, "Write protect error"},
    {kWriteFault, "Write fault"},
    {kReadFault, "Read fault"},
    {kGeneralFailure, "General failure"},
    {kSharingViolation, "Sharing violation"},
    {kDiskFull, "Insufficient disk space"},
    {kFileExists, "File exists"},
    {kCannotMake, "Cannot make directory entry"},
    {kOk, "No error"},
}};

}  // namespace

const char* error_text(int error) {
  for (const auto& [number, text] : kErrorTexts) {
    // Status does not convert to int by itself, so its number is taken out; row order is free as
    // long as numbers are unique.
    if (number.code() == error) return text;
  }
  // A number without a row, such as 7, ends here, so the result is never null.
  return "Unknown error";
}

}  // namespace qx::dos
