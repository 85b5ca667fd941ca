// The words that ask qx about itself instead of starting it (--help, --version): one table of
// them, answered before the terminal or the drives are touched, so they work in a pipe too.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qx {

// What such a word gives: its text for standard output and the exit code.
struct ProgramAnswer {
  std::string out;
  int exit_code = 0;
};

// The answer when the first word is one of the table's, nothing otherwise (qx then starts).
std::optional<ProgramAnswer> answer_program_option(std::span<const std::string_view> words);

// The usage summary that --help prints.
std::string usage_text();

// The first word of the command line that is an option qx does not have ("-x", "-s9", "-s"),
// with the message and usage line for standard error; nothing when every option is one.
// "-o" takes any letters (those it does not know are ignored, as the restart line's "_"),
// "-s" one digit 0-6.
std::optional<std::string> bad_option_text(std::span<const std::string_view> words);

}  // namespace qx
