/*
 * Prints a failure after moving the cursor itself, so callers may report from wherever their
 * output stopped.
 */
#include "fileops/error_report.hpp"

#include "console/console.hpp"
#include "dos/errors.hpp"

namespace qx {

void error_report(Console& con, const char* message, dos::Status error) {
  con.goto_xy(1, 24);
  con.put_string(message);
  con.put_string(": ");
  con.put_string(dos::error_text(error));
  con.put_string("\r\n");
}

}  // namespace qx
