#pragma once
// Shared helpers of the control tests: small documents, temporary files, a form to paint in.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "controls/ControlClasses.h"
#include "platform/ui/Forms.h"

namespace ov::controlstest {

// 100 x 50 with a red square at (40, 10)-(60, 30).
inline const char* const kSmallSVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50">)"
    R"(<rect id="back" width="100" height="50" fill="#ffffff"/>)"
    R"(<rect id="red" x="40" y="10" width="20" height="20" fill="#ff0000" style="cursor:pointer"/></svg>)";

// A file in the temporary folder, removed with the object.
class TTempFile {
 public:
  TTempFile(const std::string& Name, const std::string& Content)
      : FPath((std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "_" + Name)).string()) {
    Write(Content);
  }
  ~TTempFile() { std::filesystem::remove(FPath); }
  void Write(const std::string& Content) const {
    std::ofstream(FPath, std::ios::binary | std::ios::trunc) << Content;
  }
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

inline std::unique_ptr<TForm> MakeForm(float W, float H) {
  RegisterControlClasses();
  auto Form = MakeComponent<TForm>();
  Form->SetSize(W, H);
  return Form;
}

template <class T>
T* Make(TComponent* Owner, TFmxObject* Parent) {
  T* C = CreateComponent<T>(Owner);
  if constexpr (requires { C->SetParent(Parent); })
    if (Parent) C->SetParent(Parent);
  return C;
}

}  // namespace ov::controlstest
