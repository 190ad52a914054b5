// Style sheets made by program. The random sheets keep their own copy of the vocabulary's
// words, so that a change of the reader's tables never changes the sheets made from a seed.
#include "support/GeneratedSheets.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

namespace kqcss::test {

// Produces named style sheets as byte buffers ended by a zero, from three sources: a counter, a
// seed and the .css files of a folder. For a seeded sheet, a SheetWriter draws from a Random to
// grow the CSS text, and randomSheet then goes on drawing from the same Random to choose an
// encoding. The order and number of draws are therefore part of the result: one draw more, less or
// elsewhere changes what follows it for that seed. A byte-order mark at the start of a buffer
// decides whether its end is one zero byte or a 16-bit zero unit, both when a file is read in and
// when fileBytes takes the end off again.
std::string generatedSheet(int n) {
  std::string css;
  css.reserve(static_cast<std::size_t>(n) * 120);
  for (int i = 0; i < n; ++i) {
    std::string name = "Style" + std::to_string(i);
    css += name;
    css += " { font: italic bold 12pt/14pt 'Times New Roman', serif; color: #";
    // The sum runs from 100000 to 899999, so it has six digits at every index, and decimal digits
    // are valid hexadecimal ones. Rule 0 gets #100000, rule 25 gets #100025, and rule 800000
    // starts again at #100000.
    css += std::to_string(100000 + i % 800000).substr(0, 6);
    css += "; margin: 1pt 2pt; text-align: center; border-left: 1pt solid red }\n";
  }
  return css;
}

namespace {

// Entries are picked by index from a draw modulo the array's length, so adding, removing or moving
// one changes the sheets of existing seeds. The same holds for the other word tables below.
constexpr std::string_view kProperties[] = {
    "background",
    "background-attachment",
    "background-color",
    "background-image",
    "background-position",
    "background-repeat",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-collapse",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-spacing",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "bottom",
    "caption-side",
    "clear",
    "clip",
    "color",
    "content",
    "counter-increment",
    "counter-reset",
    "cursor",
    "direction",
    "display",
    "empty-cells",
    "float",
    "font",
    "font-family",
    "font-size",
    "font-size-adjust",
    "font-stretch",
    "font-style",
    "font-variant",
    "font-weight",
    "height",
    "left",
    "letter-spacing",
    "line-height",
    "list-style",
    "list-style-image",
    "list-style-position",
    "list-style-type",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "marker-offset",
    "max-height",
    "max-width",
    "min-height",
    "min-width",
    "opacity",
    "orphans",
    "outline",
    "outline-color",
    "outline-style",
    "outline-width",
    "overflow",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "page",
    "page-break-after",
    "page-break-before",
    "page-break-inside",
    "position",
    "quotes",
    "right",
    "size",
    "table-layout",
    "text-align",
    "text-decoration",
    "text-decoration-color",
    "text-indent",
    "text-shadow",
    "text-transform",
    "top",
    "unicode-bidi",
    "vertical-align",
    "visibility",
    "white-space",
    "widows",
    "width",
    "word-spacing",
    "z-index",
};

// One mixed pool for values of any property and for class and id names, so a declaration often
// pairs a property with a keyword that does not belong to it.
constexpr std::string_view kKeywords[] = {
    "inherit",
    "none",
    "hidden",
    "dotted",
    "dashed",
    "solid",
    "double",
    "groove",
    "ridge",
    "inset",
    "outset",
    "xx-small",
    "x-small",
    "small",
    "medium",
    "large",
    "x-large",
    "xx-large",
    "smaller",
    "larger",
    "italic",
    "oblique",
    "small-caps",
    "normal",
    "bold",
    "bolder",
    "lighter",
    "light",
    "100",
    "200",
    "300",
    "400",
    "500",
    "600",
    "700",
    "800",
    "900",
    "transparent",
    "repeat",
    "repeat-x",
    "repeat-y",
    "no-repeat",
    "baseline",
    "sub",
    "super",
    "top",
    "text-top",
    "middle",
    "bottom",
    "text-bottom",
    "left",
    "right",
    "center",
    "justify",
    "-konq-center",
    "outside",
    "inside",
    "disc",
    "circle",
    "square",
    "decimal",
    "decimal-leading-zero",
    "lower-roman",
    "upper-roman",
    "lower-greek",
    "lower-alpha",
    "lower-latin",
    "upper-alpha",
    "upper-latin",
    "hebrew",
    "armenian",
    "georgian",
    "cjk-ideographic",
    "hiragana",
    "katakana",
    "hiragana-iroha",
    "katakana-iroha",
    "inline",
    "block",
    "list-item",
    "run-in",
    "compact",
    "marker",
    "table",
    "inline-table",
    "table-row-group",
    "table-header-group",
    "table-footer-group",
    "table-row",
    "table-column-group",
    "table-column",
    "table-cell",
    "table-caption",
    "auto",
    "crosshair",
    "default",
    "pointer",
    "move",
    "e-resize",
    "ne-resize",
    "nw-resize",
    "n-resize",
    "se-resize",
    "sw-resize",
    "s-resize",
    "w-resize",
    "text",
    "wait",
    "help",
    "ltr",
    "rtl",
    "capitalize",
    "uppercase",
    "lowercase",
    "visible",
    "collapse",
    "above",
    "absolute",
    "always",
    "avoid",
    "below",
    "bidi-override",
    "blink",
    "both",
    "caption",
    "close-quote",
    "condensed",
    "crop",
    "cross",
    "embed",
    "expanded",
    "extra-condensed",
    "extra-expanded",
    "fixed",
    "hand",
    "hide",
    "higher",
    "icon",
    "invert",
    "landscape",
    "level",
    "line-through",
    "loud",
    "lower",
    "menu",
    "message-box",
    "mix",
    "narrower",
    "no-close-quote",
    "no-open-quote",
    "nowrap",
    "open-quote",
    "overline",
    "portrait",
    "pre",
    "relative",
    "scroll",
    "semi-condensed",
    "semi-expanded",
    "separate",
    "show",
    "small-caption",
    "static",
    "static-position",
    "status-bar",
    "thick",
    "thin",
    "ultra-condensed",
    "ultra-expanded",
    "underline",
    "wider",
    "-konq-normal",
    "-konq-around-floats",
};

// A few names come in capitals or mixed case, so that type selectors also appear in a case other
// than the usual one.
constexpr std::string_view kElements[] = {
    "p",      "h1",         "h2",  "h3",      "h6",   "div",  "span", "table", "td",
    "th",     "tr",         "li",  "ul",      "ol",   "body", "a",    "pre",   "em",
    "strong", "blockquote", "img", "caption", "code", "P",    "TD",   "Div",
};

// The empty entry gives a plain number such as 12, and PT gives a unit in capitals.
constexpr std::string_view kUnits[] = {"",   "pt", "px", "em", "ex", "%",
                                       "in", "cm", "mm", "pc", "PT", "deg"};

// Quoted text holding the characters that otherwise end a declaration, open a block or start a
// comment, plus an escaped quote, an escaped line end and a string whose quote is not closed.
constexpr std::string_view kStrings[] = {
    "'Times New Roman'", "\"Courier New\"",  "'a\\'b'", "\"x;y\"", "'{'", "\"}\"", "'/*'", "\"\"",
    "'unterminated",     "\"line\\\nnext\"", "'Arial'",
};

// Pieces that the tokenizer treats specially, dropped between other pieces.
constexpr std::string_view kSpecials[] = {
    "/* comment */",
    "/*",
    "*/",
    "/**/",
    "<!--",
    "-->",
    "@media print {",
    "@media screen, print { ",
    "@import 'x.css';",
    "@import url(a.css) print;",
    "@page { margin: 1in }",
    "@page :first {",
    "@charset \"utf-8\";",
    "@font-face { font-family: x; src: url(x.ttf) }",
    "@unknown foo;",
    "'",
    "\"",
    "{",
    "}",
    ";",
    ":",
    "\\",
    "\\41 ",
    "\\\n",
    "\\;",
    ",",
    "!important",
    "! important",
    "*",
    ">",
    "+",
    "~",
    "[href]",
    "[lang|=en]",
    "::before",
    "(",
    ")",
    "url(",
    "#",
    ".",
    "@",
    "\n",
    "\r\n",
    "\t",
    "  ",
    "-",
    "--",
    "!",
    "=",
    "&",
    "|",
    "?",
    "/",
    "<",
    "$",
    "%",
    "^",
    "`",
};

// Each entry brings its own colon, because simpleSelector appends it directly to what it has
// written.
constexpr std::string_view kPseudo[] = {":hover",   ":first-child", ":link",
                                        ":visited", ":first-line",  ":first-letter",
                                        ":active",  ":lang(en)",    ":focus"};

// Units beyond ASCII for the UTF-16 sheets of raw bytes, none of which the system maps to a
// look-alike (best fit) in code page 1252 or 932: C1 controls, Latin signs of one byte in 1252 and
// two in 932, typographic ones, the euro sign, Japanese of one byte and of two (one with the trail
// byte "\\"), a surrogate pair and a lone surrogate.
constexpr std::array<char16_t, 19> kWideUnits = {
    0x0080, 0x0085, 0x00A0, 0x00A7, 0x00B0, 0x00B4, 0x00B6, 0x00D7, 0x00F7, 0x0152,
    0x2014, 0x2019, 0x20AC, 0x65E5, 0x8868, 0xFF71, 0xD83D, 0xDE00, 0xDC00};

// Units that Windows maps to a look-alike in one of the two code pages (U+3000 to a blank in
// 1252; accented Latin letters to plain ones in 932), for the best-fit sheets.
constexpr std::array<char16_t, 8> kBestFitUnits = {0x00E9, 0x00FC, 0x00CA, 0x00C0,
                                                   0x3000, 0xFF01, 0x0100, 0x00E7};

// A small generator of our own, so that a seed gives the same sheet with every standard library.
class Random {
 public:
  // Unsigned arithmetic wraps modulo 2^64 by definition, so the start state is the same
  // everywhere. The multiplier is odd, so two different seeds cannot start from the same state.
  explicit Random(std::uint64_t seed)
      : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E5ull) {}

  // One step of SplitMix64: the state advances by a fixed odd constant and the shifts and
  // multiplications scramble a copy of it. The state itself is not scrambled, so it passes through
  // all 2^64 values before it repeats.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1 and costs one draw. n must not be zero, since the remainder would be
  // undefined.
  std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
  // True for the draws 0 to p - 1 out of 0 to 99, so percent(12) holds for 0 to 11. It uses up a
  // draw whatever the answer.
  bool percent(int p) { return below(100) < static_cast<std::size_t>(p); }
  // Takes the length from the array type, so a table can grow without a count to keep in step. The
  // reference points into the table itself.
  template <typename T, std::size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(N)];
  }

 private:
  std::uint64_t state_;
};

// Writes one sheet by recursive descent: rules call selectors and declarations, these call values,
// and every piece is appended to out_. Draws that depend on each other stand in conditions,
// arguments or separate statements, whose order the language fixes. Two draws in one expression
// without a fixed order could give different sheets with different compilers.
class SheetWriter {
 public:
  // Holds the generator by reference, so the caller's Random has moved on once the sheet is
  // written, and it must outlive the writer.
  SheetWriter(Random& random, SheetBytes bytes) : random_(random), bytes_(bytes) {}

  // Writes 1 to 12 rules. The text gathers in out_, which is not cleared, so a writer serves for
  // one sheet; a second call would return the first sheet with another behind it.
  std::string sheet() {
    const std::size_t rules = 1 + random_.below(12);
    for (std::size_t i = 0; i < rules; ++i) {
      noise();
      rule();
      if (random_.percent(60)) out_ += '\n';
    }
    noise();
    return out_;
  }

 private:
  // Now and then a special piece, or in raw sheets a byte that is neither ASCII nor printable.
  void noise() {
    if (random_.percent(12)) out_ += random_.pick(kSpecials);
    // For Printable the test stops at the left side and makes no draw, so the same seed gives
    // unrelated text in the other modes from the first call on.
    if (bytes_ != SheetBytes::Printable && random_.percent(10)) rawBytes();
  }

  void rawBytes() {
    switch (random_.below(4)) {
      case 0:  // a control byte (never 0, which ends the text)
        // 1 + below(31) covers 1 to 31, which includes tab and line ends; 0x7F takes the remaining
        // fifth of the cases.
        out_ += static_cast<char>(random_.percent(80) ? 1 + random_.below(31) : 0x7F);
        break;
      case 1:  // a byte of the upper half on its own
        out_ += static_cast<char>(0x80 + random_.below(128));
        break;
      case 2: {  // a lead byte of code page 932, then a trail byte that is often special
        constexpr char kTrails[] = {'\\', '{', '}', '@', ';', ':', '#', '/', 'A', '~'};
        // The two ranges are 0x81 to 0x9F and 0xE0 to 0xFC, the lead bytes of code page 932.
        out_ += static_cast<char>(random_.percent(70) ? 0x81 + random_.below(0x1F)
                                                      : 0xE0 + random_.below(0x1D));
        // Of the listed trails, the backslash, braces, @, A and ~ are 0x40 or above and form a
        // pair with the lead byte. The semicolon, colon, # and / lie below 0x40, so there the lead
        // byte is left without a valid trail. The other branch gives 0x80 to 0xFC.
        out_ += random_.percent(60) ? kTrails[random_.below(std::size(kTrails))]
                                    : static_cast<char>(0x80 + random_.below(0x7D));
        break;
      }
      default:  // a lead byte with nothing after it in the word
        // Whatever piece is appended next follows this byte directly. If that is a closing brace
        // (0x7D), code page 932 reads the two as one character and the brace is lost as a brace.
        out_ += static_cast<char>(0x88);
        break;
    }
  }

  // Half the words are keywords, and some of those, such as 100, are not valid identifiers after a
  // dot or #. The others are 1 to 8 small letters, at times with a number of up to two digits.
  void word() {
    if (random_.percent(50)) {
      out_ += random_.pick(kKeywords);
    } else {
      const std::size_t letters = 1 + random_.below(8);
      for (std::size_t i = 0; i < letters; ++i) out_ += static_cast<char>('a' + random_.below(26));
      if (random_.percent(30)) out_ += std::to_string(random_.below(100));
    }
  }

  // A kind of 0 to 5 writes an element, 6 writes the star and 7 to 9 write no type at all.
  void simpleSelector() {
    const std::size_t kind = random_.below(10);
    if (kind < 6) {
      out_ += random_.pick(kElements);
    } else if (kind == 6) {
      out_ += '*';
    }
    // Kinds from 4 up always get a class or id, which keeps kinds 7 to 9 from producing an empty
    // selector: kind 8 with the word left gives .left, while kind 2 may stay a bare element.
    if (kind >= 4 || random_.percent(30)) {
      out_ += random_.percent(60) ? '.' : '#';
      word();
    }
    if (random_.percent(15)) out_ += random_.pick(kPseudo);
  }

  void selectors() {
    const std::size_t count = 1 + random_.below(3);
    for (std::size_t i = 0; i < count; ++i) {
      if (i > 0) out_ += random_.percent(80) ? ", " : ",";
      simpleSelector();
      // Each further part needs another hit of one in four, so chains are mostly short but have no
      // fixed limit.
      while (random_.percent(25)) {
        constexpr std::string_view kCombinators[] = {" ", " > ", "+", " ~ ", "  "};
        out_ += random_.pick(kCombinators);
        simpleSelector();
      }
      noise();
    }
  }

  // Sign, digits, fraction and unit are joined without blanks, as in -12.7pt. Minus zero can
  // occur.
  void number() {
    if (random_.percent(15)) out_ += '-';
    out_ += std::to_string(random_.below(random_.percent(80) ? 50 : 100000));
    if (random_.percent(30)) {
      out_ += '.';
      // The fraction is written without leading zeros, so a draw of 7 gives .7 and not .007.
      out_ += std::to_string(random_.below(1000));
    }
    out_ += random_.pick(kUnits);
  }

  void color() {
    constexpr char kHex[] = "0123456789abcdefABCDEF";
    switch (random_.below(4)) {
      case 0:
      case 1: {
        out_ += '#';
        // Half the colours have 3 digits, four in ten have 6, and the last tenth has 1 to 8, which
        // brings in lengths that are not valid colours.
        const std::size_t digits =
            random_.percent(50) ? 3 : (random_.percent(80) ? 6 : 1 + random_.below(8));
        // 22 is the number of digits in kHex without the terminating zero of the literal; it must
        // follow any change of that string.
        for (std::size_t i = 0; i < digits; ++i) out_ += kHex[random_.below(22)];
        break;
      }
      case 2:
        // The function name and the fourth argument are drawn separately, so rgb with four
        // arguments and rgba with three both occur. The components come from number() and may be
        // negative or carry a unit.
        out_ += random_.percent(50) ? "rgb(" : "rgba(";
        for (int i = 0; i < 3; ++i) {
          if (i > 0) out_ += ',';
          number();
        }
        if (random_.percent(50)) out_ += ", 0.5";
        out_ += ')';
        break;
      default: {
        constexpr std::string_view kNames[] = {"red",        "Blue",          "transparent",
                                               "windowtext", "rebeccapurple", "ButtonFace",
                                               "navy",       "grey",          "currentColor"};
        out_ += random_.pick(kNames);
        break;
      }
    }
  }

  // Joins 1 to 4 terms without regard to the property. Of six draws, 0 to 3 choose a number, a
  // colour, a string or a url, and both 4 and 5 choose a keyword.
  void value() {
    const std::size_t terms = 1 + random_.below(4);
    for (std::size_t i = 0; i < terms; ++i) {
      // Eight in ten separators are a blank; the rest divide evenly between a comma and a slash.
      if (i > 0) out_ += random_.percent(80) ? " " : (random_.percent(50) ? ", " : "/");
      switch (random_.below(6)) {
        case 0:
          number();
          break;
        case 1:
          color();
          break;
        case 2:
          out_ += random_.pick(kStrings);
          break;
        case 3:
          out_ += random_.percent(50) ? "url(pic.png)" : "url('a b.gif')";
          break;
        default:
          out_ += random_.pick(kKeywords);
          break;
      }
      noise();
    }
    if (random_.percent(8)) out_ += random_.percent(50) ? " !important" : "!IMPORTANT";
  }

  void declaration() {
    std::string_view name = random_.pick(kProperties);
    // The property has already been drawn here, so replacing it does not alter the number of
    // draws.
    if (random_.percent(3)) name = "unknown-property";
    if (random_.percent(8)) {
      // Capitals are made by arithmetic on a to z, which does not depend on the locale; the hyphen
      // passes unchanged.
      for (char c : name) out_ += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    } else {
      out_ += name;
    }
    out_ += random_.percent(70) ? ": " : ":";
    noise();
    value();
  }

  void rule() {
    selectors();
    out_ += random_.percent(80) ? " { " : "{";
    // 0 to 6 declarations, so an empty block is possible.
    const std::size_t count = random_.below(7);
    for (std::size_t i = 0; i < count; ++i) {
      // The doubled semicolon leaves an empty declaration between two others.
      if (i > 0) out_ += random_.percent(85) ? "; " : ";;";
      declaration();
      noise();
    }
    if (random_.percent(40)) out_ += ';';
    // One rule in twenty is left without its closing brace, so the text of the next rule lands
    // inside the open block.
    if (random_.percent(95)) out_ += random_.percent(50) ? " }" : "}";
  }

  Random& random_;
  SheetBytes bytes_;
  std::string out_;
};

// For the mark U+FEFF this gives FE FF in big-endian and FF FE in little-endian order, the two
// patterns hasByteOrderMark looks for.
void putUnit(std::vector<std::uint8_t>& out, char16_t unit, bool bigEndian) {
  const auto high = static_cast<std::uint8_t>(unit >> 8);
  const auto low = static_cast<std::uint8_t>(unit & 0xFF);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

}  // namespace

// Bytes of the upper half keep their value in the conversion from char, whether char is signed or
// not.
NamedSheet ansiSheet(std::string name, const std::string& css) {
  NamedSheet sheet{std::move(name), std::vector<std::uint8_t>(css.begin(), css.end())};
  sheet.text.push_back(0);
  return sheet;
}

NamedSheet randomSheet(std::uint64_t seed, SheetBytes bytes) {
  Random random(seed);
  const std::string css = SheetWriter(random, bytes).sheet();
  NamedSheet sheet{std::to_string(seed), {}};
  // BestFit skips the draw and goes on to UTF-16; in the other modes 88 of 100 sheets leave here
  // as single bytes.
  if (bytes != SheetBytes::BestFit && !random.percent(12)) {
    sheet = ansiSheet(sheet.name, css);
    return sheet;
  }
  // UTF-16: ASCII bytes as their units. In raw sheets other bytes become units of kWideUnits and a
  // few such units come between; in best-fit sheets other bytes keep their value as a unit
  // (Latin-1) and the units come from kBestFitUnits.
  const bool bigEndian = random.percent(40);
  putUnit(sheet.text, 0xFEFF, bigEndian);
  for (char c : css) {
    // Where char is signed, a byte such as 0x88 would be negative and would spoil both the
    // comparison and the table index below.
    const auto byte = static_cast<unsigned char>(c);
    // Leaves before the draw below, so no extra units come into printable sheets.
    if (bytes == SheetBytes::Printable) {
      putUnit(sheet.text, byte, bigEndian);
      continue;
    }
    // The extra unit goes in before the current one, so it can split a word, a number or an
    // escape.
    if (random.percent(3)) {
      putUnit(sheet.text,
              bytes == SheetBytes::Raw ? kWideUnits[random.below(kWideUnits.size())]
                                       : kBestFitUnits[random.below(kBestFitUnits.size())],
              bigEndian);
    }
    // Byte 0x88 is 136, and 136 modulo 19 is 3, so a Raw sheet gets U+00A7 from the table, while a
    // BestFit sheet gets U+0088.
    putUnit(
        sheet.text,
        byte < 0x80 || bytes == SheetBytes::BestFit ? byte : kWideUnits[byte % kWideUnits.size()],
        bigEndian);
  }
  putUnit(sheet.text, 0, bigEndian);
  return sheet;
}

// Each sheet starts a Random of its own, so a sheet does not depend on how many are made before
// it. A count of zero gives an empty list.
std::vector<NamedSheet> randomSheets(const std::string& prefix, std::uint64_t first, int count,
                                     SheetBytes bytes) {
  std::vector<NamedSheet> sheets;
  for (int i = 0; i < count; ++i) {
    NamedSheet sheet = randomSheet(first + static_cast<std::uint64_t>(i), bytes);
    sheet.name = prefix + "-" + sheet.name;
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

namespace {

// The length is tested before the first two bytes are read. The mark of UTF-8 does not count, so
// such a file is treated as single-byte text.
bool hasByteOrderMark(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 &&
         ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
}

}  // namespace

std::vector<NamedSheet> sheetsOfFolder(const std::string& folder) {
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  // With the error argument a folder that cannot be opened gives an empty range instead of an
  // exception, and the result is then empty.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // Subfolders are not entered, and the extension must match in case too.
    if (entry.is_regular_file() && entry.path().extension() == ".css")
      paths.push_back(entry.path());
  }
  // The order of a directory listing is unspecified, so sorting is what makes the result
  // repeatable.
  std::sort(paths.begin(), paths.end());
  std::vector<NamedSheet> sheets;
  for (const auto& path : paths) {
    // Binary mode keeps the line ends as stored; text mode on Windows would turn CR LF into LF.
    std::ifstream in(path, std::ios::binary);
    NamedSheet sheet{"corpus/" + path.filename().string(),
                     std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {})};
    const bool utf16 = hasByteOrderMark(sheet.text);
    sheet.text.push_back(0);
    // The second zero byte completes the 16-bit zero unit.
    if (utf16) sheet.text.push_back(0);
    sheets.push_back(std::move(sheet));
  }
  return sheets;
}

std::vector<NamedSheet> generatedSheets() {
  std::vector<NamedSheet> sheets;
  for (int n : {1000, 10000})
    sheets.push_back(ansiSheet("generated-" + std::to_string(n), generatedSheet(n)));
  return sheets;
}

// Changing a word table, a percentage or the order of draws changes these sheets, and the golden
// outputs then no longer fit.
std::vector<NamedSheet> goldenRandomSheets() {
  return randomSheets("random", 1, 300, SheetBytes::Printable);
}

// Takes off the end by length alone, without looking at the bytes removed: FF FE 61 00 00 00
// becomes FF FE 61 00. An empty buffer stays empty, as the size test keeps the subtraction from
// wrapping.
std::vector<std::uint8_t> fileBytes(const NamedSheet& sheet) {
  std::vector<std::uint8_t> bytes = sheet.text;
  const std::size_t terminator = hasByteOrderMark(bytes) ? 2 : 1;
  bytes.resize(bytes.size() >= terminator ? bytes.size() - terminator : 0);
  return bytes;
}

}  // namespace kqcss::test
