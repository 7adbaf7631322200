// Load + render time of our engine against QSvgRenderer, file by file, in one process.
//
// For every document both renderers start from the file (or text), build their model and draw
// it into a fresh transparent bitmap of the same size (the document's own size as QtSvg reads
// it; 1000 x 1000 for the generated ones): ours through TSVGDocument and our canvas into a
// TBitmap, QtSvg through QSvgRenderer and QPainter into a QImage (ARGB32_Premultiplied).
// Every iteration loads again, so no cache of either side carries over.
//
// Corpus: the conformance suite's shapes, structure, painting and paint-servers folders
// (--corpus=DIR or OV_CONFORMANCE_TESTS, default ../shared/conformance/resvg/tests next to the
// repository; skipped with a message when absent), then four generated documents. --only=TEXT
// keeps the documents whose name holds TEXT (to profile one of them).
// Google Benchmark prints a line per file and renderer; a table at the end gives per-file
// times, the ratio ours / QtSvg, and the totals.

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bench/common/GeneratedDocuments.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "svg/document/SVGDocument.h"

namespace fs = std::filesystem;
using namespace ov;

namespace {

const char* const kCorpusFolders[] = {"shapes", "structure", "painting", "paint-servers"};
constexpr int kMaxSide = 2048;

struct TSubject {
  std::string Name;   // shown in the table: path below the corpus without ".svg", or a label
  std::string Group;  // "corpus" or the label of a generated document
  std::string File;   // read from here when not empty
  std::string Text;   // else this text
  int Width = 0, Height = 0;
};

std::vector<TSubject>& Subjects() {
  static std::vector<TSubject> list;
  return list;
}

QSvgRenderer* MakeQtRenderer(const TSubject& S) {
  return S.File.empty() ? new QSvgRenderer(QByteArray::fromStdString(S.Text))
                        : new QSvgRenderer(QString::fromStdString(S.File));
}

void LoadOurs(TSVGDocument& Doc, const TSubject& S) {
  if (S.File.empty()) Doc.LoadFromText(S.Text);
  else Doc.LoadFromFile(S.File);
}

void RunOurs(benchmark::State& State, const TSubject* S) {
  TBitmap bitmap(S->Width, S->Height);
  try {
    for (auto _ : State) {
      bitmap.Clear(0);
      TSVGDocument doc;
      LoadOurs(doc, *S);
      TCanvas& canvas = bitmap.Canvas();
      if (canvas.BeginScene()) {
        doc.Draw(&canvas, bitmap.BoundsF());
        canvas.EndScene();
      }
      benchmark::DoNotOptimize(bitmap.Bits());
    }
  } catch (const std::exception& e) {
    State.SkipWithError(e.what());
  }
}

void RunQtSvg(benchmark::State& State, const TSubject* S) {
  QImage image(S->Width, S->Height, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : State) {
    image.fill(0);
    std::unique_ptr<QSvgRenderer> renderer(MakeQtRenderer(*S));
    QPainter painter(&image);
    renderer->render(&painter, QRectF(0, 0, S->Width, S->Height));
    painter.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}

// QtSvg 6.4 crashes on some files of the suite (an svg image that links itself, for one).
// A helper process (this program with --qtsvg-probe LIST FIRST) reads the listed files from
// FIRST on and prints each index it survived; where it dies, that file is left out and a new
// helper goes on after it.
const char kProbe[] = "--qtsvg-probe";

int ProbeMain(const char* List, int First) {
  std::ifstream in(List);
  std::string file;
  for (int i = 0; std::getline(in, file); ++i) {
    if (i < First) continue;
    std::unique_ptr<QSvgRenderer> qt(new QSvgRenderer(QString::fromStdString(file)));
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    qt->render(&painter);
    painter.end();
    std::printf("%d\n", i);
    std::fflush(stdout);
  }
  return 0;
}

std::set<std::string> FilesQtSvgCrashesOn(const std::vector<fs::path>& Files, const char* Self) {
  std::set<std::string> bad;
  const fs::path list = fs::temp_directory_path() / ("compare_qtsvg-" + std::to_string(getpid()) + ".txt");
  {
    std::ofstream out(list);
    for (const fs::path& f : Files) out << f.string() << "\n";
  }
  const int n = int(Files.size());
  for (int first = 0; first < n;) {
    const std::string cmd = std::string("'") + Self + "' " + kProbe + " '" + list.string() + "' " +
                            std::to_string(first) + " 2>/dev/null";
    int last = first - 1;
    if (FILE* pipe = popen(cmd.c_str(), "r")) {
      int index = 0;
      while (std::fscanf(pipe, "%d", &index) == 1) last = index;
      pclose(pipe);
    }
    if (last + 1 < n) bad.insert(Files[size_t(last + 1)].string());
    first = last + 2;
  }
  fs::remove(list);
  return bad;
}

// A subject joins only when both renderers accept it, so that the totals compare like with like.
bool BothLoad(TSubject& S, std::string& Why) {
  std::unique_ptr<QSvgRenderer> qt(MakeQtRenderer(S));
  if (!qt->isValid()) {
    Why = "QtSvg cannot read it";
    return false;
  }
  try {
    TSVGDocument doc;
    LoadOurs(doc, S);
  } catch (const std::exception& e) {
    Why = std::string("ours cannot read it: ") + e.what();
    return false;
  }
  if (S.Width == 0) {
    const QSize size = qt->defaultSize();
    S.Width = std::clamp(size.width() > 0 ? size.width() : 200, 1, kMaxSide);
    S.Height = std::clamp(size.height() > 0 ? size.height() : 200, 1, kMaxSide);
  }
  return true;
}

// --only=TEXT: only the documents whose name holds TEXT are read and compared (for profiling one
// of them without the others' loading in the profile).
std::string& OnlyNamesWith() {
  static std::string text;
  return text;
}

bool Wanted(const std::string& Name) { return Name.find(OnlyNamesWith()) != std::string::npos; }

std::string CorpusFolder(int& Argc, char** Argv) {
  std::string folder;
  if (const char* env = std::getenv("OV_CONFORMANCE_TESTS")) folder = env;
  // Our own options are taken out before Google Benchmark sees the arguments.
  int out = 1;
  for (int i = 1; i < Argc; ++i) {
    const std::string a = Argv[i];
    if (a.rfind("--corpus=", 0) == 0) folder = a.substr(9);
    else if (a.rfind("--only=", 0) == 0) OnlyNamesWith() = a.substr(7);
    else Argv[out++] = Argv[i];
  }
  Argc = out;
  if (folder.empty()) folder = std::string(OV_SOURCE_DIR) + "/../shared/conformance/resvg/tests";
  return folder;
}

void CollectSubjects(const std::string& Corpus, const char* Self) {
  int skipped = 0;
  if (fs::is_directory(Corpus)) {
    std::vector<fs::path> files;
    for (const char* sub : kCorpusFolders) {
      const fs::path dir = fs::path(Corpus) / sub;
      if (!fs::is_directory(dir)) continue;
      for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() == ".svg" &&
            Wanted(fs::relative(entry.path(), Corpus).generic_string()))
          files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    const std::set<std::string> crashing = FilesQtSvgCrashesOn(files, Self);
    for (const fs::path& file : files) {
      TSubject s;
      s.Name = fs::relative(file, Corpus).replace_extension().generic_string();
      s.Group = "corpus";
      s.File = file.string();
      std::string why = "QtSvg crashes on it";
      if (!crashing.count(s.File) && BothLoad(s, why)) {
        Subjects().push_back(std::move(s));
      } else {
        std::printf("left out %s: %s\n", s.Name.c_str(), why.c_str());
        ++skipped;
      }
    }
    std::printf("corpus %s: %zu files, %d left out \n", Corpus.c_str(),
                Subjects().size(), skipped);
  } else {
    std::printf("corpus %s not found: only the generated documents are compared "
                "(give --corpus=DIR or OV_CONFORMANCE_TESTS)\n",
                Corpus.c_str());
  }
  const std::pair<const char*, std::string> generated[] = {
      {"50000-paths", bench::ManyPathsDocument(50000)},
      {"2MB-path", bench::BigPathDocument(2 << 20)},
      {"5000-gradient-shapes", bench::GradientShapesDocument(5000)},
      {"10000-text-runs", bench::TextRunsDocument(10000)},
  };
  for (const auto& [label, text] : generated) {
    if (!Wanted(label)) continue;
    TSubject s{label, label, "", text, 1000, 1000};
    std::string why;
    if (BothLoad(s, why)) Subjects().push_back(std::move(s));
    else std::printf("%s left out: %s\n", label, why.c_str());
  }
  std::fflush(stdout);
}

// Passes everything to the console and keeps the mean CPU time per iteration of each run.
class TCompareReporter : public benchmark::ConsoleReporter {
  struct TSum {
    double Ours = 0, Qt = 0, LogRatios = 0;
    int Files = 0;
  };

 public:
  void ReportRuns(const std::vector<Run>& Runs) override {
    benchmark::ConsoleReporter::ReportRuns(Runs);
    for (const Run& run : Runs)
      if (!run.error_occurred && run.run_type == Run::RT_Iteration)
        FMillis[run.run_name.function_name] =
            run.GetAdjustedCPUTime() * benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
            benchmark::GetTimeUnitMultiplier(run.time_unit);
  }

  // CPU time of the whole process per iteration: on a busy machine the wall-clock time mostly
  // measures the neighbours, and both renderers have work done on Qt's pool threads (the
  // spans of large fills; our document's walk into its cached drawing), which the calling
  // thread's time alone would leave out.
  void PrintTable() {
    std::map<std::string, TSum> groups;
    TSum all;
    std::printf("\nCPU time per load + render\n%-60s %12s %12s %8s\n", "document", "ours ms", "QtSvg ms", "ratio");
    for (const TSubject& s : Subjects()) {
      auto ours = FMillis.find("ours/" + s.Name), qt = FMillis.find("qtsvg/" + s.Name);
      if (ours == FMillis.end() || qt == FMillis.end() || qt->second <= 0) continue;
      const double ratio = ours->second / qt->second;
      std::printf("%-60s %12.3f %12.3f %8.2f\n", s.Name.c_str(), ours->second, qt->second, ratio);
      for (TSum* sum : {&groups[s.Group], &all}) {
        sum->Ours += ours->second;
        sum->Qt += qt->second;
        sum->LogRatios += std::log(ratio);
        ++sum->Files;
      }
    }
    if (all.Files == 0) return;
    std::printf("\n%-34s %6s %12s %12s %12s %10s\n", "totals", "files", "ours ms", "QtSvg ms", "ours/QtSvg",
                "geo. mean");
    auto line = [](const std::string& Label, const TSum& Sum) {
      std::printf("%-34s %6d %12.2f %12.2f %12.3f %10.3f\n", Label.c_str(), Sum.Files, Sum.Ours, Sum.Qt,
                  Sum.Ours / Sum.Qt, std::exp(Sum.LogRatios / Sum.Files));
    };
    for (const auto& [group, sum] : groups) line(group, sum);
    line("all", all);
    std::printf("target: total ours/QtSvg <= 0.80\n");
  }

 private:
  std::map<std::string, double> FMillis;
};

}  // namespace

int main(int argc, char** argv) {
  // QtSvg lays out text through Qt's font database, which needs a QGuiApplication; without a
  // display the offscreen platform serves.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The suite tests unsupported features on purpose; Qt's warnings about them are noise here.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});

  if (argc == 4 && std::string(argv[1]) == kProbe) return ProbeMain(argv[2], std::atoi(argv[3]));
  CollectSubjects(CorpusFolder(argc, argv), fs::read_symlink("/proc/self/exe").c_str());
  for (const TSubject& s : Subjects()) {
    const bool big = s.Group != "corpus";
    for (bool ours : {true, false}) {
      const std::string name = (ours ? "ours/" : "qtsvg/") + s.Name;
      auto* b = ours ? benchmark::RegisterBenchmark(name.c_str(), RunOurs, &s)
                     : benchmark::RegisterBenchmark(name.c_str(), RunQtSvg, &s);
      b->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
      if (big) b->Iterations(1);
      else b->MinTime(0.02);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TCompareReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintTable();
  benchmark::Shutdown();
  return 0;
}
