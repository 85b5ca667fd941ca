// A change whose way runs through a symbolic link below a drive's root is refused (a change
// follows no link there); "md" and "re" say so once, naming the path, and say nothing where
// the path is simply missing.
#include <filesystem>

#include "command_test.hpp"

namespace qx::test {
namespace {

class LinkRefusal : public CommandTest {};

TEST_F(LinkRefusal, MdAndReSayWhyOnceAndOnlyForALink) {
  struct Case {
    const char* line;
    bool said;
  };
  const Case cases[] = {
      {"md A:\\LINK\\NEW", true},
      {"re A:\\LINK\\X.TXT A:\\LINK\\Y.TXT", true},
      {"re A:\\LINK\\X.TXT A:\\SUB\\Y.TXT", true},
      {"md A:\\NOSUCH\\NEW", false},
      {"re A:\\NOPE.TXT A:\\SUB\\Y.TXT", false},
      {"re A:\\SUB\\X.TXT A:\\NOSUCH\\Y.TXT", false},
  };
  s.fx.dir.mkdir("sub");
  s.fx.dir.write("sub/X.TXT", "x");
  std::filesystem::create_directory_symlink(s.fx.host("sub"), s.fx.host("LINK"));
  ASSERT_TRUE(start());
  for (const Case& c : cases) {
    clear_message_area();
    (void)run(c.line);
    const std::string said = "ﾘﾝｸを通る道なので変えません";
    int times = 0;
    for (int r = 1; r <= kScreenRows; ++r) times += s.row(r).find(said) != std::string::npos;
    EXPECT_EQ(times, c.said ? 1 : 0) << c.line;
    EXPECT_FALSE(std::filesystem::exists(s.fx.host("sub/NEW"))) << c.line;
    EXPECT_TRUE(std::filesystem::exists(s.fx.host("sub/X.TXT"))) << c.line;
  }
}

}  // namespace
}  // namespace qx::test
