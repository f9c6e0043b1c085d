/*
 * Checks the script parser and the script loader that feeds on text files. Parse splits one line
 * and keeps the tokens in the engine's shared parser, where queries read them by index until the
 * next Parse replaces them. The queries answer unsuitable tokens with fallback values instead of
 * failing.
 */
#include "file_file.h"
#include "script_parser.h"
#include "test_engine.h"
#include "zok_file.h"
#include "zok_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Tokens(ZOKParser& parser, const std::string& line) {
  parser.Parse(line);
  return parser.Arguments.Tokens;
}

TEST(Parser, SplitsLinesIntoTokens) {
  TestEngine env;
  ZOKParser& p = *Engine->Parser;
  using V = std::vector<std::string>;
  struct Case {
    std::string line;
    V tokens;
  };
  // Quotes open a token only at its start, so x"y z" splits at the space with its quotes kept. A
  // closing quote ends the token even without a separator. An unclosed one runs to the end of the
  // line and gains a trailing space.
  const std::vector<Case> cases = {
      {"", {}},
      {"    ", {}},
      {"SET_BLENDING(ADDITIVE);", {"SET_BLENDING", "ADDITIVE"}},
      {"SET_BLENDING ADDITIVE", {"SET_BLENDING", "ADDITIVE"}},
      {"SET_BLENDING,\tADDITIVE", {"SET_BLENDING", "ADDITIVE"}},
      {"IMPORT_TEXTURE TEX0 \"textures\\objects\\ball\"", {"IMPORT_TEXTURE", "TEX0", "textures\\objects\\ball"}},
      {"\"a, b\"", {"a, b"}},
      {"\"\"", {""}},
      {"x\"y z\"", {"x\"y", "z\""}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"\"open (x", {"open (x "}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Tokens(p, c.line), c.tokens) << c.line;
  }
  EXPECT_EQ(p.Parse(""), -1);
  EXPECT_EQ(p.Token(0), "");
}

TEST(Parser, QueriesOnTokens) {
  TestEngine env;
  ZOKParser& p = *Engine->Parser;
  // Token indices run from 0 for IMPORT_TEXTURE to 6 for the bare TEX; the quoted x is token 2.
  p.Parse("IMPORT_TEXTURE TEX0 \"x\" 1.5 TRUE 2 TEX");
  EXPECT_EQ(p.TokenIntAfter(1, "TEX"), 0);
  EXPECT_EQ(p.TokenIntAfter(6, "TEX"), -1);   // the token is just the prefix
  EXPECT_EQ(p.TokenIntAfter(0, "TEX"), -1);   // no such prefix
  EXPECT_EQ(p.TokenIntAfter(40, "TEX"), -1);  // beyond the last token
  EXPECT_TRUE(p.TokenEquals(0, "IMPORT_TEXTURE"));
  EXPECT_FALSE(p.TokenEquals(0, "import_texture"));
  EXPECT_FLOAT_EQ(p.TokenFloat(3), 1.5f);
  EXPECT_TRUE(p.TokenBool(4));
  EXPECT_EQ(p.TokenInt(5), 2);
  EXPECT_EQ(p.TokenInt(0), -1);
  // Reads tokens 3, 4 and 5; TRUE is no number, so y becomes -1.
  const TVector3 v = p.TokenVector3(3);
  EXPECT_FLOAT_EQ(v.x, 1.5f);
  EXPECT_FLOAT_EQ(v.y, -1.0f);
  EXPECT_FLOAT_EQ(v.z, 2.0f);
}

TEST(Parser, Blocks) {
  TestEngine env;
  ZOKParser& p = *Engine->Parser;
  // A start needs exactly two tokens, the second being "{"; an end needs "}" alone.
  struct Case {
    const char* line;
    bool start, end;
  };
  for (const Case& c : {Case{"MATERIAL_NAME {", true, false}, Case{"{", false, false}, Case{"}", false, true},
                        Case{"} x", false, false}, Case{"a b {", false, false}}) {
    p.Parse(c.line);
    EXPECT_EQ(p.IsBlockStart(), c.start) << c.line;
    EXPECT_EQ(p.IsBlockEnd(), c.end) << c.line;
  }
}

TEST(Script, LoadScriptCutsLinesAndKeepsAnEmptyFileAsOneLine) {
  TestEngine env;
  const std::string line(70, 'x');
  // Three lines of 70 characters, the last without a line ending, stay well below the 1024-byte
  // bound, so only the line length of 55 cuts them.
  env.WriteFile("scripts/long.txt", line + "\r\n" + line + "\r\n" + line);
  env.WriteFile("scripts/empty.txt", "");
  ZKScript script;
  ZOKFile file(nullptr);
  EXPECT_TRUE(file.LoadScript(env.Folder() + "scripts\\long.txt", script, 1024));
  ASSERT_EQ(script.Last, 2);
  for (const auto& stored : script.Lines) EXPECT_EQ(stored, std::string(55, 'x'));
  // Reusing the script shows that a load replaces the earlier three lines.
  EXPECT_TRUE(file.LoadScript(env.Folder() + "scripts\\empty.txt", script, 1024));
  EXPECT_EQ(script.Last, 0);
  EXPECT_EQ(script.Lines[0], "");
  EXPECT_THROW(file.LoadScript(env.Folder() + "scripts\\missing.txt", script, 1024), EZKFileError);
}

}  // namespace
