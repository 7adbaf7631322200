/*
 * Keeps one font-family service in a function-local static, registers it with the platform and
 * answers through it whether a family can be used. The font record calls back a plain function,
 * which searches a list that is read from the system when first needed.
 */
#include "controls/OvPlatform.h"

#include "platform/core/ServiceRegistry.h"
#include "platform/core/StrUtils.h"
#include "platform/graphics/Glyphs.h"
#include "svg/values/SVGRecords.h"

namespace ov {

TOvPlatformServices::TOvPlatformServices() : TOvPlatformServices([] { return SystemFontFamilies(); }) {}

TOvPlatformServices::TOvPlatformServices(TFamilyEnumerator Enumerator) : FEnumerator(std::move(Enumerator)) {}

TOvPlatformServices::~TOvPlatformServices() = default;

void TOvPlatformServices::AddReportedFamilies(const std::vector<std::string>& Reported, TStrings& List) {
  for (const std::string& Name : Reported) {
    const int Count = List.GetCount();
    // Compares with the last entry only, so Arial, arial, Times, Arial yields Arial, Times, Arial.
    if (Count > 0 && SameText(List[Count - 1], Name)) continue;
    List.Add(Name);
  }
}

TStrings* TOvPlatformServices::GetFonts() {
  // Built once, also when first asked from a worker thread (a threaded image draws text).
  std::call_once(FBuilt, [this] {
    auto List = std::make_unique<TStringList>();
    if (FEnumerator) AddReportedFamilies(FEnumerator(), *List);
    // Assigned once the list is complete: if the enumerator throws, call_once stays unset and the
    // next call starts over.
    FFonts = std::move(List);
  });
  return FFonts.get();
}

namespace {

struct TModule {
  std::shared_ptr<TOvPlatformServices> Services;
  // The font record's test reaches the service through this object, so it is unhooked before
  // Services is released.
  ~TModule() { TSVGFont::SetFamilyInstalledTest(nullptr); }
};

TModule& Module() {
  static TModule M;
  return M;
}

bool ServiceHasFamily(std::string_view Name) { return IsSystemFontFamilyAvailable(Name); }

}  // namespace

void InitializeOvPlatform() {
  static const bool Done = [] {
    TModule& M = Module();
    M.Services = std::make_shared<TOvPlatformServices>();
    AddPlatformService(IOvFMXSystemFontsService::GUID, std::static_pointer_cast<IInterface>(
                                                           std::static_pointer_cast<IOvFMXSystemFontsService>(M.Services)));
    TSVGFont::SetFamilyInstalledTest(&ServiceHasFamily);
    return true;
  }();
  (void)Done;
}

IOvFMXSystemFontsService* SystemFontsService() { return Module().Services.get(); }

bool IsSystemFontFamilyAvailable(std::string_view Name) {
  // Answered before the service is asked, so these names work without it and do not trigger the
  // font enumeration.
  if (SameText(Name, "serif") || SameText(Name, "sans-serif") || SameText(Name, "monospace")) return true;
  IOvFMXSystemFontsService* Service = SystemFontsService();
  return Service && Service->GetFonts()->IndexOf(Name) >= 0;
}

}  // namespace ov
