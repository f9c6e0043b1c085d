#pragma once
// One ARB program read from a text file of the data folders ("shaders\pixel"
// is shaders\pixel.txt). The first line tells the kind: "!!ARBvp" for a
// vertex program, "!!ARBfp" for a fragment program; the whole file is the
// program text, handed to the driver unchanged.

#include "resource_main.h"
#include "zok_convert.h"

#include <cstdint>
#include <string>
#include <vector>

class ZRShader : public ZOKResource {
public:
  static constexpr int32_t KindVertex = 0;
  static constexpr int32_t KindFragment = 1;

  explicit ZRShader(ZOKObject* owner);
  ZRShader(const std::string& name, ZOKObject* owner);
  ~ZRShader() override;
  const char* ClassName() const override { return "ZRShader"; }

  void Load(const std::string& name) override;
  // A program the game writes itself: the lines are the program text.
  void LoadText(const std::string& name, std::vector<std::string> text);
  void Unload() override;

  // Fragment program environment parameters, shared by every fragment
  // program whatever this shader's kind.
  void SetParameter(int32_t index, const TColor3& rgb);
  void SetParameter(int32_t index, const TColor3& rgb, float w);

  uint32_t ProgramId = 0;
  int32_t Kind = KindVertex;
  std::vector<std::string> Text;

private:
  // Takes the text as the program and hands it to the driver; the source
  // names it in a report.
  void Upload(const std::string& source, std::vector<std::string> text);
};
