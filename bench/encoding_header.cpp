// The idle scan's cost for the header of a text in another Japanese encoding: with detection
// (the detector's first load apart) against the header of the same sample with detection
// skipped, for EUC-JP prose (decided by its bytes and converted), an EUC-JP list of kanji
// (which only the detector tells from Shift-JIS) and Shift-JIS prose (left as it is). Prints
// "name: value unit" lines.
#include <iconv.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_support.hpp"
#include "console/memory_console.hpp"
#include "core/qx.hpp"
#include "dos/host/table/host_table.hpp"
#include "headers/extract.hpp"
#include "text/host/japanese_detector.hpp"

namespace {

namespace fs = std::filesystem;

// With 200 rounds, median_us returns the element at index 100 of the sorted times, the upper of
// the two middle ones.
constexpr int kRounds = 200;

// Converts UTF-8 text to the named encoding. The text is taken by value because iconv wants a
// non-const input pointer.
std::string encoded(const char* encoding, std::string utf8) {
  iconv_t cd = iconv_open(encoding, "UTF-8");
  // Twice the input is ample room: the kana and kanji used here take three bytes in UTF-8 and two
  // in EUC-JP or CP932.
  std::string out(utf8.size() * 2, '\0');
  char* in = utf8.data();
  std::size_t in_left = utf8.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  (void)iconv(cd, &in, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  // iconv has lowered out_left by the bytes it wrote, so the difference is the length of the
  // converted text.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace

int main() {
  // mkdtemp replaces the X's in place, so from then on dir holds the real directory name.
  std::string dir = (fs::temp_directory_path() / "qx-bench-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return 1;
  fs::create_directories(dir + "/tmp");
  std::string text;
  while (text.size() < 4096) {
    text += "昔のニュースグループに投稿された記事の本文です。漢字とかなが混ざっています。\n";
  }
  bench::write_file(dir + "/EUC.TXT", encoded("EUC-JP", text));
  bench::write_file(dir + "/SJIS.TXT", encoded("CP932", text));
  // The limit counts UTF-8 bytes. A line is 13 kanji and a newline, 40 bytes, so the loop stops at
  // 103 lines or 4120 bytes; in EUC-JP a line is 27 bytes and the file 2781.
  std::string kanji;
  while (kanji.size() < 4096) kanji += "大阪府大阪市北区梅田三丁目\n";
  bench::write_file(dir + "/KANJI.TXT", encoded("EUC-JP", kanji));

  qx::dos::HostEnvironment env;
  env.variables = {{"QX_DRIVES", "A=" + dir}, {"TMP", dir + "/tmp/"}, {"PATH", "/usr/bin:/bin"}};
  env.working_dir = dir;
  qx::dos::Dos dos = qx::dos::host_dos(env);
  qx::MemoryConsole console;
  bench::FixedClock clock;
  qx::Qx qx(dos, console, clock);
  qx::encodings::JapaneseDetector detector;
  std::strcpy(qx.pane[0].path, "A:\\");
  // The pane is filled by hand, without a directory listing. The slots 0, 1 and 2 set below are
  // the indexes given to header().
  qx.pane[0].entry_count = 3;
  std::strcpy(qx.file_table[0][0].name, "EUC");
  std::strcpy(qx.file_table[0][0].ext, ".TXT");
  std::strcpy(qx.file_table[0][1].name, "SJIS");
  std::strcpy(qx.file_table[0][1].ext, ".TXT");
  std::strcpy(qx.file_table[0][2].name, "KANJI");
  std::strcpy(qx.file_table[0][2].ext, ".TXT");
  auto header = [&](int i) {
    // Emptying the cached text makes each timed run start from the same state, not from the
    // previous run's result.
    qx.header_cache[static_cast<std::size_t>(i)][0] = '\0';
    qx::extract_header(qx, i);
  };

  qx.encodings = &detector;
  // This has to be the detector's first use: the kanji list needs it, so its load falls in this
  // single run and stays out of the medians below.
  const double first_us = bench::us_of([&] { header(2); });
  const double euc_us = bench::median_us([&] { header(0); }, kRounds);
  const double sjis_us = bench::median_us([&] { header(1); }, kRounds);
  const double kanji_us = bench::median_us([&] { header(2); }, kRounds);
  // Without a detector the same three files are timed again, so each ratio compares equal bytes.
  // For example, 30 us against 20 us prints 1.50 x.
  qx.encodings = nullptr;
  const double euc_skipped_us = bench::median_us([&] { header(0); }, kRounds);
  const double sjis_skipped_us = bench::median_us([&] { header(1); }, kRounds);
  const double kanji_skipped_us = bench::median_us([&] { header(2); }, kRounds);
  std::printf("encoding_header_first_with_detector_load: %.1f us\n", first_us);
  std::printf("encoding_header_euc_detected: %.1f us\n", euc_us);
  std::printf("encoding_header_euc_anchor_skipped: %.1f us\n", euc_skipped_us);
  std::printf("encoding_header_euc_ratio_to_skipped: %.2f x\n", euc_us / euc_skipped_us);
  std::printf("encoding_header_sjis_detected: %.1f us\n", sjis_us);
  std::printf("encoding_header_sjis_anchor_skipped: %.1f us\n", sjis_skipped_us);
  std::printf("encoding_header_sjis_ratio_to_skipped: %.2f x\n", sjis_us / sjis_skipped_us);
  std::printf("encoding_header_kanji_asked: %.1f us\n", kanji_us);
  std::printf("encoding_header_kanji_anchor_skipped: %.1f us\n", kanji_skipped_us);
  std::printf("encoding_header_kanji_ratio_to_skipped: %.2f x\n", kanji_us / kanji_skipped_us);
  fs::remove_all(dir);
  return 0;
}
