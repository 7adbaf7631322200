#pragma once
// TfrmVariations: the gallery of instrument variations. The layout and every instrument setting
// are a text form (Variations.form, compiled in as the resource "TfrmVariations"); this class
// reads it and holds its one handler. Nothing moves after start-up: the window only scrolls.

#include <string>
#include <vector>

#include "platform/ui/Forms.h"
#include "platform/ui/Layouts.h"

namespace ov {

class TfrmVariations : public TForm {
  OV_CLASS(TfrmVariations, TForm)

 public:
  // The greeting FormCreate shows.
  static const char* const kGreeting;
  // The instrument classes the form places, one row each, top to bottom.
  static const std::vector<std::string>& PlacedClasses();

  // Reads the form; a fault in it (a class that is not registered, say) raises EFormTextError
  // naming the line.
  explicit TfrmVariations(TComponent* AOwner);

  // Every row 200 high, then the greeting in a modal box (not in headless screenshot runs, where
  // nobody could close it).
  void FormCreate(TObject* Sender);

  // Renders the whole content, every row at once, as the window would show it were it tall
  // enough; the form keeps its size afterwards.
  TBitmap RenderContent();

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TVertScrollBox* ScrollBox1 = nullptr;
};

}  // namespace ov
