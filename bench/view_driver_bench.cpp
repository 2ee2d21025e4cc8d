// The view driver drawing a window of 2,000 control rows in the headless host, next to a bare
// fetch of every row the driver reads (the floor). Both run in one process against the same
// SQLite repository; the ratio of their times is printed at the end.

#include <sql.h>
#include <sqlext.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/component/component_library.h"
#include "host/headless/headless_host.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"

namespace {

// Builds a throwaway SQLite repository through plain ODBC, then times two ways of reading it. The
// first benchmark to call repository() pays for the build before its timed loop, and the file
// stays until the process exits. BM_ViewDriver shows a new host in each iteration, while
// BM_BareFetch opens a connection and issues the selects by hand. Both find the file through the
// data source "bench" in the shared settings. RatioReporter collects the times by benchmark name
// as they are reported, so main can print the quotient only after both have run.
constexpr int kWindowId = 1;
constexpr int kWindowObjid = 500001;
constexpr int kControlRows = 2000;
// Rows 0, 50, 100 and so on become grids: 2000 / 50 = 40 grids, with 40 * 4 = 160 value items
// between them.
constexpr int kGridEvery = 50;
constexpr int kValueItemsPerGrid = 4;
constexpr int kColumns = 40;  // the rows are laid out 40 across, 50 down
constexpr const char* kLaunch = "http://localhost/form?p=1|0|bench||oracle|bench|";

struct ControlKind {
  int type;
  int height;  // pixels
  const char* title;
  const char* name;
  const char* vlink;
};

// A business form's mix: mostly labels and text boxes, then buttons, check, combo and list
// boxes, lines and captioned boxes.
const std::vector<ControlKind> kMix{
    {0, 20, "Customer no.", "", ""},      {3, 22, "", "customer_no", ""},
    {0, 20, "Company", "", ""},           {20, 22, "", "company_name", ""},
    {0, 20, "Order date", "", ""},        {23, 22, "", "order_date", ""},
    {4, 26, "Save", "cmd_save", ""},      {6, 20, "Key account", "flag_key", ""},
    {7, 22, "", "status", "status_name"}, {9, 40, "Direct sales", "channels", ""},
    {19, 1, "", "separator", ""},         {14, 36, "Delivery", "", ""},
    {11, 22, "", "terms", "terms_name"},  {24, 22, "", "amount", ""},
    {0, 20, "Remarks", "", ""},           {3, 22, "", "remarks", ""}};

// Adds the quotes but does not double an apostrophe inside, so the texts in kMix must not contain
// one.
std::string quoted(const std::string& text) {
  return "'" + text + "'";
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  // A failed open leaves its failbit set on the stream, and copying through rdbuf() does not clear
  // it, so testing after the copy still catches a missing file.
  if (!in) {
    throw std::runtime_error("cannot read " + path.string());
  }
  return text.str();
}

// The schema's statements, comments dropped.
std::vector<std::string> schema_statements() {
  std::istringstream lines(
      read_file(std::filesystem::path(LUMARA_SOURCE_DIR) / "schema" / "sqlite.sql"));
  std::string line, text;
  while (std::getline(lines, line)) {
    // Only lines that begin with "--" are dropped, and this must come before the split, because a
    // semicolon inside a comment would cut a statement in two.
    if (line.rfind("--", 0) != 0) {
      text += line + "\n";
    }
  }
  std::vector<std::string> out;
  size_t start = 0;
  // Cuts at every semicolon, so the schema may not hold one inside a literal or a trigger body.
  // Text after the last semicolon is discarded: "a;\nb;\n" gives "a" and "\nb".
  for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  return out;
}

std::vector<std::string> repository_statements() {
  std::vector<std::string> out = schema_statements();
  // The values go in by position and must follow the column order of table_window_db in the
  // schema.
  out.push_back("insert into table_window_db values (" + std::to_string(kWindowId) + ", " +
                std::to_string(kWindowObjid) + ", 0, 2050, 0, 1930, 'Bench', 'std')");
  std::string controls =
      "insert into table_control_db (control2window_db, type, top_c, bottom_c, left_c, right_c, "
      "title, name, vlink_name, intval4, objid) values ";
  std::string items = "insert into table_value_item (value2control_db, value2, intval3) values ";
  bool first_item = true;
  for (int i = 0; i < kControlRows; ++i) {
    // Each control gets a slot 48 wide and 40 high, starting at (4, 4). Control 85 is in row 2,
    // column 5, so its top is 84 and its left 244.
    int top = 4 + (i / kColumns) * 40;
    int left = 4 + (i % kColumns) * 48;
    int objid = 10000 + i;
    ControlKind kind = kMix[static_cast<size_t>(i) % kMix.size()];
    int bottom = top + kind.height, right = left + 44;
    // The grid replaces whatever kind the mix gave this row. Its size is set here directly, so the
    // height of 0 is not used, and it reaches over neighbouring slots. Type 13 is also what
    // BM_BareFetch tests for before it fetches value items.
    if (i % kGridEvery == 0) {
      kind = {13, 0, "", "lines", ""};
      bottom = top + 150;
      right = left + 400;
      for (int c = 0; c < kValueItemsPerGrid; ++c) {
        // The item's first value is the control's objid, which ties it to its grid. The comma
        // depends on first_item rather than on c, since one insert collects the items of all
        // grids.
        items += std::string(first_item ? "" : ", ") + "(" + std::to_string(objid) + ", 'Column " +
                 std::to_string(c + 1) + "', " + std::to_string(60 + 10 * c) + ")";
        first_item = false;
      }
    }
    controls += std::string(i ? ", " : "") + "(" + std::to_string(kWindowObjid) + ", " +
                std::to_string(kind.type) + ", " + std::to_string(top) + ", " +
                std::to_string(bottom) + ", " + std::to_string(left) + ", " +
                std::to_string(right) + ", " + quoted(kind.title) + ", " + quoted(kind.name) +
                ", " + quoted(kind.vlink) + ", 0, " + std::to_string(objid) + ")";
  }
  out.push_back(controls);
  out.push_back(items);
  return out;
}

void check(SQLRETURN rc, const char* what) {
  if (!SQL_SUCCEEDED(rc)) {
    throw std::runtime_error(std::string("ODBC failed: ") + what);
  }
}

// Builds the repository straight through ODBC, apart from the data layer being measured.
void create_repository(const std::string& odbc) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), "environment");
  // ODBC wants the version declared on the environment before a connection handle is allocated
  // from it.
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), "connection handle");
  std::string text = odbc;
  check(SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQL_NTS, nullptr, 0,
                         nullptr, SQL_DRIVER_NOPROMPT),
        "connect");
  for (std::string statement : repository_statements()) {
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), "statement handle");
    SQLRETURN rc = SQLExecDirect(stmt, reinterpret_cast<SQLCHAR*>(statement.data()), SQL_NTS);
    // The handle is freed before the result is checked, so a throw does not leave it allocated.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    check(rc, statement.substr(0, 60).c_str());
  }
  SQLDisconnect(dbc);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

struct BenchRepository {
  BenchRepository() {
    // The driver manager looks here for its driver list, so the variable has to be set before the
    // first ODBC call. A value from the caller's environment wins.
    if (getenv("ODBCSYSINI") == nullptr) {
      setenv("ODBCSYSINI", LUMARA_ODBC_DIR, 1);
    }
    folder = std::filesystem::temp_directory_path() / ("lumara-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::string file = (folder / "bench.db").string();
    create_repository("Driver=SQLite3;Database=" + file);
    // NoCreat=1 keeps the driver from creating a missing file, so a wrong path fails instead of
    // giving an empty database. The build above needs the creation and leaves it out.
    settings.routing.data_sources["bench"] = "Driver=SQLite3;Database=" + file + ";NoCreat=1";
  }
  ~BenchRepository() { std::filesystem::remove_all(folder); }

  std::filesystem::path folder;
  platform::settings::Settings settings;
};

BenchRepository& repository() {
  static BenchRepository repo;
  return repo;
}

lumara::host::ComponentLibrary& component() {
  static lumara::host::ComponentLibrary library(LUMARA_COMPONENT_PATH);
  return library;
}

void BM_ViewDriver(benchmark::State& state) {
  BenchRepository& repo = repository();
  host::headless::HeadlessSiteOptions options;
  options.address = kLaunch;
  size_t controls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Constructing the host, and loading the component on the first pass, happen while the clock
    // is stopped; only show() is timed.
    auto host = std::make_unique<host::headless::HeadlessHost>(component(), options, repo.settings);
    state.ResumeTiming();
    host->show();
    state.PauseTiming();
    // A message box means the drawing went wrong, and its time would say nothing about a full
    // window.
    if (!host->site().message_boxes().empty()) {
      state.SkipWithError(("the window was not drawn: " + host->site().message_boxes()[0]).c_str());
      break;
    }
    // Read while the host still exists, since the tree belongs to its site.
    controls = host->site().tree().controls().size();
    host.reset();
    state.ResumeTiming();
  }
  state.counters["controls"] = static_cast<double>(controls);
}

void BM_BareFetch(benchmark::State& state) {
  BenchRepository& repo = repository();
  platform::data::DataEnvironment env;
  env.routing = repo.settings.routing;
  size_t rows = 0;
  for (auto _ : state) {
    platform::data::Connection connection(env);
    // The routing copied into env sends this data source to the SQLite file, whatever provider the
    // string names. Connecting is inside the timed loop.
    connection.set_connection_string("User Id=bench;Password=;Data Source=bench;Provider=MSDAORA");
    connection.set_connection_timeout(10);
    connection.open();
    platform::data::Recordset window, controls, items;
    window.open(
        "select top_c, bottom_c, left_c, right_c, title, objid, ver_customer from "
        "table_window_db where id = " +
            std::to_string(kWindowId),
        connection);
    for (int i = 0; i < window.field_count(); ++i) {
      benchmark::DoNotOptimize(&window.field(i));
    }
    window.close();
    controls.open(
        "select top_c, bottom_c, left_c, right_c, title, intval4, name, vlink_name, type, objid "
        "from table_control_db where control2window_db = " +
            std::to_string(kWindowObjid),
        connection);
    // Starts at 1 for the window row and is reset in each iteration, so the counter shows one
    // pass: 1 + 2000 + 160 = 2161.
    rows = 1;
    for (; !controls.eof(); controls.move_next(), ++rows) {
      for (int i = 0; i < 10; ++i) {
        benchmark::DoNotOptimize(&controls.field(i));
      }
      // Fields count from 0 in select order: 8 is type and 9 is objid. The continue still runs the
      // loop's ++rows.
      if (platform::runtime::to_text(controls.field(8)) != "13") {
        continue;
      }
      // One query per grid, 40 in a pass, on the same connection while the controls recordset is
      // still open.
      items.open("select value2, intval3 from table_value_item where value2control_db = " +
                     platform::runtime::to_text(controls.field(9)),
                 connection);
      for (; !items.eof(); items.move_next(), ++rows) {
        benchmark::DoNotOptimize(&items.field(0));
        benchmark::DoNotOptimize(&items.field(1));
      }
      items.close();
    }
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// MinTime(2.0) adds "/min_time:2.000" to the benchmark's name. PrintRatio looks the times up by
// that full name, so the two must change together.
BENCHMARK(BM_ViewDriver)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BareFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Passes every run on to the console and keeps the times to report their ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (!run.error_occurred) {
        // The time is per iteration in the benchmark's own unit; both use milliseconds, so the
        // quotient has no unit. With repetitions, the last run under a name replaces the earlier
        // ones.
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void PrintRatio(std::ostream& out) const {
    auto driver = times_.find("BM_ViewDriver/min_time:2.000");
    auto floor = times_.find("BM_BareFetch/min_time:2.000");
    // Prints nothing when a filter left one benchmark out or one ended in an error, as its name is
    // then not in the map.
    if (driver == times_.end() || floor == times_.end() || floor->second <= 0) {
      return;
    }
    out << "view driver / bare fetch = " << driver->second / floor->second << '\n';
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio(std::cout);
  benchmark::Shutdown();
  return 0;
}
