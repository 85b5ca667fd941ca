#!/usr/bin/env python3
"""Writes east_asian_ambiguous.hpp beside this script: the code points whose East Asian width
is "A" (ambiguous), from the Unicode database of the Python that runs it."""
import pathlib
import unicodedata


def ranges():
    out, start = [], None
    for c in range(0x110000):
        ambiguous = unicodedata.east_asian_width(chr(c)) == "A"
        if ambiguous and start is None:
            start = c
        elif not ambiguous and start is not None:
            out.append((start, c - 1))
            start = None
    if start is not None:
        out.append((start, 0x10FFFF))
    return out


def main():
    rs = ranges()
    lines = [
        "// The code points of East Asian width \"ambiguous\" (Unicode "
        + unicodedata.unidata_version + "), which terminals set for",
        "// Japanese users draw two cells wide. Written by gen_east_asian_ambiguous.py.",
        "#pragma once",
        "",
        "#include <algorithm>",
        "#include <array>",
        "#include <cstdint>",
        "#include <iterator>",
        "",
        "namespace qx::test {",
        "",
        "struct CodeRange {",
        "  std::uint32_t first;",
        "  std::uint32_t last;",
        "};",
        "",
        "// clang-format off",
        f"inline constexpr std::array<CodeRange, {len(rs)}> kEastAsianAmbiguous = {{{{",
    ]
    for i in range(0, len(rs), 4):
        lines.append("    " + " ".join("{0x%X, 0x%X}," % r for r in rs[i:i + 4]))
    lines += [
        "}};",
        "// clang-format on",
        "",
        "inline bool east_asian_ambiguous(std::uint32_t c) {",
        "  auto it = std::upper_bound(kEastAsianAmbiguous.begin(), kEastAsianAmbiguous.end(), c,",
        "                             [](std::uint32_t v, const CodeRange& r) { return v < r.first; });",
        "  return it != kEastAsianAmbiguous.begin() && c <= std::prev(it)->last;",
        "}",
        "",
        "}  // namespace qx::test",
        "",
    ]
    out = pathlib.Path(__file__).resolve().parent / "east_asian_ambiguous.hpp"
    out.write_text("\n".join(lines), encoding="utf-8")


if __name__ == "__main__":
    main()
