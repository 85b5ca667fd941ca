// DOS error numbers: the one error vocabulary of the DOS services.
#pragma once

namespace qx::dos {

// The result of a DOS service: 0, or the DOS error number. A result cannot be dropped
// unnoticed; one ignored on purpose is cast to void with a comment saying why.
class [[nodiscard]] Status {
 public:
  constexpr Status(int error = 0) : error_(error) {}  // NOLINT: a DOS error number is a Status
  constexpr explicit operator int() const { return error_; }
  constexpr int code() const { return error_; }
  constexpr bool ok() const { return error_ == 0; }
  friend constexpr bool operator==(Status a, Status b) { return a.error_ == b.error_; }

 private:
  int error_;
};

inline constexpr int kOk = 0;
inline constexpr int kInvalidFunction = 1;
inline constexpr int kFileNotFound = 2;
inline constexpr int kPathNotFound = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kInvalidHandle = 6;
inline constexpr int kNotEnoughMemory = 8;
inline constexpr int kInvalidFormat = 11;
// Invalid data: a name that leads to another file than the one listed under it (a link put
// in its place, or a link that points elsewhere now).
inline constexpr int kNotAsListed = 13;
inline constexpr int kInvalidDrive = 15;
inline constexpr int kCurrentDirectory = 16;
inline constexpr int kNotSameDevice = 17;
inline constexpr int kNoMoreFiles = 18;
inline constexpr int kWriteProtected = 19;
inline constexpr int kWriteFault = 29;
inline constexpr int kReadFault = 30;
inline constexpr int kGeneralFailure = 31;
inline constexpr int kSharingViolation = 32;
inline constexpr int kDiskFull = 39;
inline constexpr int kFileExists = 80;
inline constexpr int kCannotMake = 82;

// The error of a path whose place could not be reached: a missing name on the way, or a missing
// directory named as such, is "path not found" (3), never "file not found" (2).
constexpr Status path_error(Status status) {
  return status == kFileNotFound ? Status(kPathNotFound) : status;
}

// The system's standard text for an error number.
const char* error_text(int error);
inline const char* error_text(Status status) { return error_text(status.code()); }

}  // namespace qx::dos
