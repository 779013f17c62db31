#include "run/command_line.h"

#include <array>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <string_view>

#include "run/map_keywords.h"

namespace nerovix {

namespace {

// A chosen directory as a chooser delivers it: an absolute path.
std::string chosen_directory(const std::string& text) {
  std::filesystem::path path = std::filesystem::absolute(text).lexically_normal();
  std::string absolute = path.string();
  while (absolute.size() > 1 && absolute.back() == '/') absolute.pop_back();
  return absolute;
}

class Arguments {
 public:
  explicit Arguments(const std::vector<std::string>& arguments) : arguments_(arguments) {}

  bool done() const { return next_ == arguments_.size(); }
  const std::string& peek() const { return arguments_[next_]; }
  const std::string& take() { return arguments_[next_++]; }
  const std::string& value_of(const std::string& option) {
    if (done() || peek().starts_with("--")) throw UsageError(option + " needs a value");
    return take();
  }
  const std::string& positional(const std::string& what) {
    if (done() || peek().starts_with("--")) throw UsageError("missing " + what);
    return take();
  }

 private:
  const std::vector<std::string>& arguments_;
  std::size_t next_ = 0;
};

// A text option left out leaves its fields unset, as a form would; the stage
// that reads one then names the option.
void note_options_left_out(std::initializer_list<std::pair<Setting<std::string>*, const char*>> options) {
  for (const auto& [setting, option] : options) {
    if (!setting->is_set()) setting->note_when_unset(std::string("the command line gave no ") + option);
  }
}

void parse_view(Arguments& args, RunSettings& s, CommandLine& line) {
  s.local = chosen_directory(args.positional("PROJECT_DIR"));
  while (!args.done()) {
    const std::string option = args.take();
    if (option == "--field") {
      const std::string& keyword = args.value_of(option);
      const auto map = map_keyword_of(keyword);
      if (!map || !map->is_isosurface_field()) throw UsageError("--field takes an isosurface keyword, not " + keyword);
      s.typiso = keyword;
    } else if (option == "--slices") {
      const std::string& count = args.value_of(option);
      if (count != "20" && count != "50" && count != "100") throw UsageError("--slices takes 20, 50 or 100");
      s.numpl = count;
    } else if (option == "--isosurfaces") {
      s.num = args.value_of(option);
    } else if (option == "--opacity") {
      s.opac = args.value_of(option);
    } else if (option == "--min") {
      s.mindin = args.value_of(option);
    } else if (option == "--max") {
      s.maxdin = args.value_of(option);
    } else if (option == "--title") {
      s.proj_name = args.value_of(option);
    } else if (option == "--chart") {
      bool any = false;
      while (!args.done() && !args.peek().starts_with("--")) {
        const std::string chart = args.take();
        if (chart == "1") s.fig1_plt = true;
        else if (chart == "2") s.fig2_plt = true;
        else if (chart == "3") s.fig3_plt = true;
        else if (chart == "4") s.fig4_plt = true;
        else throw UsageError("--chart takes 1, 2, 3 or 4, not " + chart);
        any = true;
      }
      if (!any) throw UsageError("--chart needs 1, 2, 3 or 4");
    } else if (option == "--atoms") {
      s.atom_plt = true;
    } else if (option == "--bond-paths") {
      s.bpath_plt = true;
    } else if (option == "--bcps") {
      s.bcp_plt = true;
    } else if (option == "--rcps") {
      s.rcp_plt = true;
    } else if (option == "--ccps") {
      s.ccp_plt = true;
    } else if (option == "--dark") {
      s.bcg_color = true;
    } else if (option == "--report") {
      s.report_prt = true;
    } else if (option == "--html") {
      s.html_sav = true;
    } else if (option == "--no-show") {
      line.show = false;
    } else if (option == "--meshes") {
      line.meshes = true;
    } else if (option == "--cube") {
      line.cube_file = args.value_of(option);
      if (line.cube_file.empty()) throw UsageError("--cube needs a file name");
    } else {
      throw UsageError("unknown option for view: " + option);
    }
  }
  note_options_left_out({{&s.typiso, "--field"}, {&s.numpl, "--slices"}, {&s.num, "--isosurfaces"},
                         {&s.opac, "--opacity"}, {&s.mindin, "--min"}, {&s.maxdin, "--max"}});
}

// As "Go" stores them: every switch written, the named ones true.
void set_maps(const std::string& list, RunSettings& s) {
  for (auto* map_switch : map_switches(s)) *map_switch = false;
  s.all_plt = list == "all";
  if (list.empty() || list == "all") return;
  std::size_t begin = 0;
  while (begin <= list.size()) {
    const std::size_t comma = std::min(list.find(',', begin), list.size());
    const std::string keyword = list.substr(begin, comma - begin);
    const auto map = map_keyword_of(keyword);
    if (!map) throw UsageError("--maps takes all or map keywords joined by commas, not \"" + keyword + "\"");
    s.*map->map_switch = true;
    begin = comma + 1;
  }
}

// A count of processors: a whole number above 0, as digits only.
void require_processor_count(const std::string& option, const std::string& text) {
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  if (!digits || text.find_first_not_of('0') == std::string::npos) {
    throw UsageError(option + " takes a whole number above 0, not \"" + text + "\"");
  }
}

void parse_setup(Arguments& args, RunSettings& s, CommandLine& line) {
  s.local = chosen_directory(args.positional("CALC_DIR"));
  set_maps("", s);  // no --maps: no map output asked for
  bool maps_given = false;
  std::string slurm_option;  // the first Slurm option given, for the check below
  const auto slurm_value = [&](const std::string& option, std::string& into) {
    if (slurm_option.empty()) slurm_option = option;
    into = args.value_of(option);
    if (into.empty()) throw UsageError(option + " needs a value");
  };
  while (!args.done()) {
    const std::string option = args.take();
    if (option == "--properties") {
      s.path_properties = chosen_directory(args.value_of(option));
    } else if (option == "--slices") {
      s.n_slices = args.value_of(option);
    } else if (option == "--x") {
      s.x_min = args.value_of(option);
      s.x_max = args.value_of(option);
      s.x_inc = args.value_of(option);
    } else if (option == "--y") {
      s.y_min = args.value_of(option);
      s.y_max = args.value_of(option);
      s.y_inc = args.value_of(option);
    } else if (option == "--z") {
      s.zmin = args.value_of(option);
      s.zmax = args.value_of(option);
    } else if (option == "--maps") {
      if (maps_given) throw UsageError("--maps given twice");
      set_maps(args.value_of(option), s);
      maps_given = true;
    } else if (option == "--name") {
      s.proj_name = args.value_of(option);
    } else if (option == "--scheduler") {
      const std::string& scheduler = args.value_of(option);
      if (scheduler == "local") {
        line.scheduler = Scheduler::local;
      } else if (scheduler == "slurm") {
        line.scheduler = Scheduler::slurm;
      } else {
        throw UsageError("--scheduler takes local or slurm, not " + scheduler);
      }
    } else if (option == "--partition") {
      slurm_value(option, line.slurm.partition);
    } else if (option == "--time") {
      slurm_value(option, line.slurm.time);
    } else if (option == "--cpus-per-run") {
      slurm_value(option, line.slurm.cpus_per_run);
      require_processor_count(option, line.slurm.cpus_per_run);
    } else if (option == "--mem-per-run") {
      slurm_value(option, line.slurm.mem_per_run);
    } else if (option == "--account") {
      slurm_value(option, line.slurm.account);
    } else {
      throw UsageError("unknown option for setup: " + option);
    }
  }
  note_options_left_out({{&s.path_properties, "--properties"}, {&s.n_slices, "--slices"}, {&s.x_min, "--x"},
                         {&s.x_max, "--x"}, {&s.x_inc, "--x"}, {&s.y_min, "--y"}, {&s.y_max, "--y"},
                         {&s.y_inc, "--y"}, {&s.zmin, "--z"}, {&s.zmax, "--z"}});
  if (!slurm_option.empty() && line.scheduler != Scheduler::slurm) {
    throw UsageError(slurm_option + " is an option of Slurm: it needs --scheduler slurm");
  }
}

void parse_status(Arguments& args, CommandLine& line) {
  line.project = chosen_directory(args.positional("PROJECT_DIR"));
  while (!args.done()) {
    const std::string option = args.take();
    if (option == "--wait") {
      line.wait = true;
    } else {
      throw UsageError("unknown option for status: " + option);
    }
  }
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments, RunSettings& settings) {
  CommandLine line;
  if (arguments.empty()) return line;
  Arguments args(arguments);
  const std::string command = args.take();
  if (command == "--help" || command == "-h") {
    line.command = Command::help;
  } else if (command == "--version") {
    line.command = Command::version;
  } else if (command == "view") {
    line.command = Command::view;
    parse_view(args, settings, line);
  } else if (command == "setup") {
    line.command = Command::setup;
    parse_setup(args, settings, line);
  } else if (command == "status") {
    line.command = Command::status;
    parse_status(args, line);
  } else {
    throw UsageError("unknown command: " + command);
  }
  if (!args.done()) throw UsageError("unexpected argument: " + args.peek());
  return line;
}

namespace {

// The keywords of the table, `per_line` to a line, each line indented.
std::string keyword_lines(bool isosurface_fields, std::size_t per_line) {
  std::string text;
  std::size_t on_line = 0;
  for (const MapKeyword& map : map_keywords) {
    if (map.is_isosurface_field() != isosurface_fields) continue;
    text += on_line == 0 ? "      " : " ";
    text += map.keyword;
    if (++on_line == per_line) {
      text += "\n";
      on_line = 0;
    }
  }
  if (on_line != 0) text += "\n";
  return text;
}

}  // namespace

std::string usage_text() {
  return R"(usage:
  nerovix-viewer
      Opens the start window; the windows lead through set-up and viewing.
  nerovix-viewer view PROJECT_DIR --field KEYWORD --slices 20|50|100 --isosurfaces N
                 --opacity X --min X --max X [--atoms] [--bond-paths] [--bcps] [--rcps]
                 [--ccps] [--dark] [--report] [--html] [--chart 1|2|3|4 ...]
                 [--title NAME] [--no-show] [--meshes] [--cube FILE]
      Shows the isosurfaces of one field of a finished project in the browser.
      --meshes cuts the surfaces here and hands the browser only their
      triangles: the same picture, drawn in seconds even for volumes of
      millions of samples, which the browser otherwise cuts itself, slowly.
      --cube also writes the stacked volume as a Gaussian cube file (bohr).
      KEYWORD is one of
)" + keyword_lines(true, 6) + R"(  nerovix-viewer setup CALC_DIR --properties DIR --slices N --x MIN MAX INC
                 --y MIN MAX INC --z MIN MAX [--maps all|KEYWORD,KEYWORD,...] [--name NAME]
                 [--scheduler local|slurm [--partition P] [--time T] [--cpus-per-run N]
                 [--mem-per-run M] [--account A]]
      Runs the topology analysis in CALC_DIR (which holds fort.9) and launches
      one map calculation per slice in a new project directory: in the
      background here (local, the default), or as one Slurm job array
      submitted with sbatch (slurm). Map keywords are the fields above and
)" + keyword_lines(false, 6) + R"(  nerovix-viewer status PROJECT_DIR [--wait]
      Tells, per slice, whether its map run is waiting, running, done or
      failed; with --wait, until every run has ended.
  nerovix-viewer --help | --version

Exit status: 0 done, 1 a stage failed (status: a map run failed), 2 the
command line is wrong, 3 (status) map runs still waiting or running.
)";
}

std::string installation_text(const std::optional<Installation>& installation) {
  if (!installation) {
    return "\nThe windows read their pictures from the working directory: start the program\n"
           "in the assets/ folder of its source tree (make run does), or install it.\n";
  }
  return "\nThe windows read their pictures from the working directory. This installation\n"
         "keeps them in\n  " +
         installation->pictures.string() +
         "\nwhere the application menu starts the program. For a first try, the stand-in\n"
         "properties program is in\n  " +
         installation->stand_in.string() +
         "\n(choose that directory as the properties path) and example calculation\n"
         "directories, each holding a fort.9, are in\n  " +
         installation->examples.string() + "\n";
}

}  // namespace nerovix
