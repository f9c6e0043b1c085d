/*
 * Fills and empties lists of lines, keeping Last at the index of the final line, or at -1 when
 * there is none.
 */
#include "zok_script.h"

#include "zok_console.h"
#include "zok_main.h"

ZOKScript::ZOKScript(ZOKObject* owner) : ZOKObject(owner, "ZOK Engine Script") {}

void ZOKScript::Initialize() { Engine->Console->Log("ZOK Main: Script Class initialized!"); }

void ZOKScript::AddLine(ZKScript& script, const std::string& line) {
  script.Lines.push_back(Cut(line, MaxLineLength));
  script.Last = static_cast<int32_t>(script.Lines.size()) - 1;
}

void ZOKScript::Clear(ZKScript& script) {
  script.Lines.clear();
  script.Last = -1;
}
