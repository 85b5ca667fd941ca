/*
 * Builds the DOS services from an environment made around the fixture's temporary directory, and
 * builds them again when a test changes that environment.
 */
#include "support/dos_fixture.hpp"

#include <algorithm>

namespace qx::test {
namespace {

void put(Variables& vars, const std::string& key, const std::string& value) {
  auto it = std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return v.first == key; });
  if (it == vars.end()) {
    vars.emplace_back(key, value);
  } else {
    it->second = value;
  }
}

}  // namespace

// dos is declared last, so the directory and the lists that environment() reads already exist
// here.
DosFixture::DosFixture() : dos(dos::host_dos(environment())) {}

dos::HostEnvironment DosFixture::environment(const Variables& extra) const {
  dir.mkdir("tmp");
  dos::HostEnvironment env;
  put(env.variables, "QX_DRIVES", "A=" + dir.path().string());
  put(env.variables, "TMP", dir.path().string() + "/tmp/");
  put(env.variables, "HOME", dir.path().string());
  put(env.variables, "PATH", path_list);
  // put replaces the value of a name already present, so later layers win: the defaults, then
  // extra_variables, then extra.
  for (const auto& [key, value] : extra_variables) put(env.variables, key, value);
  for (const auto& [key, value] : extra) put(env.variables, key, value);
  env.working_dir = dir.path().string();
  return env;
}

// extra lasts for this build alone: a later set_path rebuilds without it, while extra_variables
// and path_list stay in force.
void DosFixture::rebuild(const Variables& extra) { dos = dos::host_dos(environment(extra)); }

void DosFixture::set_path(std::string host_path_list) {
  path_list = std::move(host_path_list);
  rebuild();
}

std::string DosFixture::host(std::string_view relative) const {
  return (dir.path() / relative).string();
}

}  // namespace qx::test
