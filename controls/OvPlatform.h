#pragma once
// Platform services of the engine: the system-fonts service (the installed font families,
// which the font record asks whether a family named in font-family can be used).
//
// InitializeOvPlatform() creates the single service, registers it in the platform's service
// registry under IOvFMXSystemFontsService::GUID and makes the font record's availability test
// use it. It is idempotent; the instrument and control class registrations call it.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Strings.h"

namespace ov {

class IOvFMXSystemFontsService : public IInterface {
 public:
  static constexpr const char* GUID = "{5B1E7C2A-94D3-4F0B-8E61-3A7D2C9F4B18}";
  // The installed family names, built on the first call and kept: the same list every time,
  // owned by the service.
  virtual TStrings* GetFonts() = 0;
};

class TOvPlatformServices : public TInterfacedObject, public IOvFMXSystemFontsService {
  OV_CLASS(TOvPlatformServices, TInterfacedObject)

 public:
  using TFamilyEnumerator = std::function<std::vector<std::string>()>;

  // Enumerator: what the system reports, in its order (default: the platform's font
  // configuration through the graphics backend).
  TOvPlatformServices();
  explicit TOvPlatformServices(TFamilyEnumerator Enumerator);
  ~TOvPlatformServices() override;

  TStrings* GetFonts() override;

  // Appends the reported names to List, skipping a name equal (ignoring case) to the entry
  // appended just before it: the system may report a family once per character set, one
  // after the other.
  static void AddReportedFamilies(const std::vector<std::string>& Reported, TStrings& List);

 private:
  TFamilyEnumerator FEnumerator;
  std::once_flag FBuilt;
  std::unique_ptr<TStringList> FFonts;
};

// Creates and registers the service (once).
void InitializeOvPlatform();
// The module's service (InitializeOvPlatform first); nullptr before.
IOvFMXSystemFontsService* SystemFontsService();
// The availability test of the font record: the generic names serif, sans-serif and monospace
// always, any other name when the service's list holds it (ignoring case).
bool IsSystemFontFamilyAvailable(std::string_view Name);

}  // namespace ov
