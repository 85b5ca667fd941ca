// DOS error numbers: the one error vocabulary of the DOS services.
#pragma once

namespace qx::dos {

// The result of a DOS service: 0, or the DOS error number. A result cannot be dropped
// unnoticed; one ignored on purpose is cast to void with a comment saying why. It is no int:
// made from a number only by name (Status(n)), compared with the constants below, and its
// number asked for (code()) only where a number leaves the DOS layer (an exit code, a table).
class [[nodiscard]] Status {
 public:
  constexpr Status() = default;
  constexpr explicit Status(int error) : error_(error) {}
  constexpr explicit operator int() const { return error_; }
  constexpr int code() const { return error_; }
  constexpr bool ok() const { return error_ == 0; }
  friend constexpr bool operator==(Status a, Status b) { return a.error_ == b.error_; }

 private:
  int error_ = 0;
};

inline constexpr Status kOk{0};
inline constexpr Status kInvalidFunction{1};
inline constexpr Status kFileNotFound{2};
inline constexpr Status kPathNotFound{3};
inline constexpr Status kTooManyOpenFiles{4};
inline constexpr Status kAccessDenied{5};
inline constexpr Status kInvalidHandle{6};
inline constexpr Status kNotEnoughMemory{8};
inline constexpr Status kInvalidFormat{11};
// Invalid data: a name that leads to another file than the one listed under it (a link put
// in its place, or a link that points elsewhere now).
inline constexpr Status kNotAsListed{13};
inline constexpr Status kInvalidDrive{15};
inline constexpr Status kCurrentDirectory{16};
inline constexpr Status kNotSameDevice{17};
inline constexpr Status kNoMoreFiles{18};
inline constexpr Status kWriteProtected{19};
inline constexpr Status kWriteFault{29};
inline constexpr Status kReadFault{30};
inline constexpr Status kGeneralFailure{31};
inline constexpr Status kSharingViolation{32};
inline constexpr Status kDiskFull{39};
inline constexpr Status kFileExists{80};
inline constexpr Status kCannotMake{82};

// The error of a path whose place could not be reached: a missing name on the way, or a missing
// directory named as such, is "path not found" (3), never "file not found" (2).
constexpr Status path_error(Status status) {
  return status == kFileNotFound ? Status(kPathNotFound) : status;
}

// The system's standard text for an error number.
const char* error_text(int error);
inline const char* error_text(Status status) { return error_text(status.code()); }

}  // namespace qx::dos
