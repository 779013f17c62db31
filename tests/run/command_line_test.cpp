/*
 * Feeds argument lists to parse_command_line and checks where each value lands: in the RunSettings
 * that the caller passes in, or in the CommandLine that comes back. The settings have to go
 * through set_defaults before the parser fills them, and the helper parsed does both in that
 * order. Wrong input is expected to surface as a UsageError, checked by its type alone in some
 * tests and by its text in others. Further tests hold the usage text against the option table and
 * against literal synopsis lines. Project directories are given by name alone, so the tests are
 * about the text of the command line and not about what a directory holds.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>

#include "base/failure.h"
#include "figures/scene/isosurface_scene.h"
#include "run/command_table.h"

using namespace nerovix;

namespace {

// Returns the settings by value and hands the CommandLine out through the optional pointer. The
// pointer's target is overwritten as a whole, so a test may use one CommandLine for several calls
// without a value of the first showing up in the second. If the parser throws, the assignment is
// not reached and the target stays as it was.
RunSettings parsed(const std::vector<std::string>& arguments, CommandLine* line = nullptr) {
  RunSettings settings;
  set_defaults(settings);
  const CommandLine result = parse_command_line(arguments, settings);
  if (line) *line = result;
  return settings;
}

}  // namespace

// Numbers are stored as text and not rewritten: " 7 " keeps its blanks and ".50" its last zero.
// --chart takes several numbers and may be repeated, so "1 3" and then "4" switch on charts 1, 3
// and 4 and leave 2 off.
TEST(CommandLine, ViewFillsTheViewerTextsAsTyped) {
  CommandLine line;
  const RunSettings s = parsed({"view", "/data/proj", "--field", "SURFLAPP", "--slices", "50", "--isosurfaces",
                                " 7 ", "--opacity", ".50", "--min", "0.01", "--max", "0.3", "--atoms", "--bcps",
                                "--chart", "1", "3", "--chart", "4", "--html", "--title", "benzene", "--no-show",
                                "--cube", "out/rho.cube"},
                               &line);
  EXPECT_EQ(line.command, Command::view);
  EXPECT_FALSE(line.show);
  EXPECT_FALSE(line.meshes);
  EXPECT_EQ(line.cube_file, "out/rho.cube") << "as typed, like any file the user names";
  EXPECT_EQ(s.local.get("t"), "/data/proj");
  EXPECT_EQ(s.typiso.get("t"), "SURFLAPP");
  EXPECT_EQ(s.numpl.get("t"), "50");
  EXPECT_EQ(s.num.get("t"), " 7 ");
  EXPECT_EQ(s.opac.get("t"), ".50");
  EXPECT_EQ(s.mindin.get("t"), "0.01");
  EXPECT_EQ(s.maxdin.get("t"), "0.3");
  EXPECT_EQ(s.proj_name.get("t"), "benzene");
  EXPECT_TRUE(s.atom_plt.get("t"));
  EXPECT_TRUE(s.bcp_plt.get("t"));
  // Switches that were not given can still be read: they hold false, where a text option left out
  // stays unset and makes get throw.
  EXPECT_FALSE(s.rcp_plt.get("t"));
  EXPECT_TRUE(s.fig1_plt.get("t"));
  EXPECT_FALSE(s.fig2_plt.get("t"));
  EXPECT_TRUE(s.fig3_plt.get("t"));
  EXPECT_TRUE(s.fig4_plt.get("t"));
  EXPECT_TRUE(s.html_sav.get("t"));
  EXPECT_FALSE(s.report_prt.get("t"));
}

// The switch changes how the surfaces are made but not whether the result is shown, so show has to
// stay true beside it.
TEST(CommandLine, MeshesIsASwitchOfViewAlone) {
  CommandLine line;
  parsed({"view", "/p", "--meshes", "--field", "SURFRHOO"}, &line);
  EXPECT_TRUE(line.meshes);
  EXPECT_TRUE(line.show);
  EXPECT_THROW(parsed({"setup", "/calc", "--meshes"}), UsageError);
  EXPECT_NE(usage_text().find("[--meshes]"), std::string::npos);
}

// Two kinds of default meet here. The field, slice, opacity and isosurface texts stay unset, so
// is_set is asked instead of get, which throws on an unset field. The title and the html switch do
// have a value, empty and false.
TEST(CommandLine, OptionsLeftOutLeaveTheirFieldsUnset) {
  CommandLine line;
  const RunSettings s = parsed({"view", "relative/proj/"}, &line);
  EXPECT_EQ(line.cube_file, "") << "no cube file";
  // A relative project is joined to the working directory and loses its trailing slash. The
  // expected path is built from current_path() at run time, so the test may be started from any
  // directory.
  EXPECT_EQ(s.local.get("t"), (std::filesystem::current_path() / "relative/proj").string());
  EXPECT_FALSE(s.typiso.is_set());
  EXPECT_FALSE(s.numpl.is_set());
  EXPECT_FALSE(s.opac.is_set());
  EXPECT_FALSE(s.num.is_set());
  EXPECT_EQ(s.proj_name.get("t"), "");
  EXPECT_FALSE(s.html_sav.get("t"));
}

TEST(CommandLine, SetupActsAsOnePressOfGo) {
  // Values such as "-5" and "-4" begin with a dash and still have to be taken as values, not as
  // options. --x and --y take minimum, maximum and step, while --z takes just two numbers. "020"
  // stays text, with its leading zero, though it counts as 20.
  const RunSettings s = parsed({"setup", "/calc/MgO", "--properties", "/opt/crystal", "--slices", "020", "--x", "-5",
                                "5", "0.1", "--y", "-4", "4", "0.08", "--z", "-2", "2", "--maps",
                                "SURFRHOO,SURFLAPP", "--name", "test"});
  EXPECT_EQ(s.local.get("t"), "/calc/MgO");
  EXPECT_EQ(s.path_properties.get("t"), "/opt/crystal");
  EXPECT_EQ(s.n_slices.get("t"), "020");
  EXPECT_EQ(s.x_min.get("t"), "-5");
  EXPECT_EQ(s.y_inc.get("t"), "0.08");
  EXPECT_EQ(s.zmax.get("t"), "2");
  EXPECT_EQ(s.proj_name.get("t"), "test");
  EXPECT_FALSE(s.all_plt.get("t"));
  EXPECT_TRUE(s.rhoo_plt.get("t"));
  EXPECT_TRUE(s.lapp_plt.get("t"));
  EXPECT_FALSE(s.spde_plt.get("t"));
  EXPECT_FALSE(s.trajm_plt.get("t"));

  // "all" sets its own flag and leaves the flags of the single maps false, so code that asks
  // whether a map is wanted has to look at all_plt as well.
  const RunSettings all = parsed({"setup", "/calc", "--maps", "all"});
  EXPECT_TRUE(all.all_plt.get("t"));
  EXPECT_FALSE(all.rhoo_plt.get("t"));
  EXPECT_FALSE(all.n_slices.is_set());
  EXPECT_FALSE(all.path_properties.is_set());
}

TEST(CommandLine, WrongCommandLinesAreUsageErrors) {
  // Each row should be valid but for the one fault it stands for, since the loop checks the type
  // of the exception and not its text. The setup rows may leave out --properties and the ranges:
  // the parser accepts that, as the setup line with nothing but --maps shows. In the row with
  // "--cube" before "--atoms", the name of an option must not be swallowed as a file name.
  const std::vector<std::vector<std::string>> wrong = {
      {"show"},
      {"view"},
      {"view", "/p", "--field", "TRAJGRAD"},
      {"view", "/p", "--slices", "30"},
      {"view", "/p", "--chart", "5"},
      {"view", "/p", "--chart"},
      {"view", "/p", "--opacity"},
      {"view", "/p", "--bogus"},
      {"view", "/p", "extra"},
      {"view", "/p", "--cube"},
      {"view", "/p", "--cube", ""},
      {"view", "/p", "--cube", "--atoms"},
      {"setup", "/c", "--x", "1", "2"},
      {"setup", "/c", "--maps", "SURFRHOO,NOPE"},
      {"setup", "/c", "--maps", "SURFRHOO,"},
      {"--help", "more"},
      {"setup", "/c", "--scheduler", "pbs"},
      {"setup", "/c", "--scheduler"},
      {"setup", "/c", "--partition", "short"},
      {"setup", "/c", "--scheduler", "local", "--time", "1:00:00"},
      {"setup", "/c", "--scheduler", "slurm", "--cpus-per-run", "0"},
      {"setup", "/c", "--scheduler", "slurm", "--cpus-per-run", "2.5"},
      {"setup", "/c", "--scheduler", "slurm", "--cpus-per-run", "-2"},
      {"setup", "/c", "--scheduler", "slurm", "--account", ""},
      {"status"},
      {"status", "/p", "--watch"},
      {"status", "/p", "/q"},
  };
  for (const auto& arguments : wrong) {
    RunSettings settings;
    set_defaults(settings);
    // The failure text reads arguments[0], so a row must hold at least one word.
    EXPECT_THROW(parse_command_line(arguments, settings), UsageError) << arguments.size() << " " << arguments[0];
  }
}

// Beyond the windows, which store any text: a count of isosurfaces no scene
// draws, a text that is no number and a range that runs downwards are usage
// errors naming the option and the value as given.
TEST(CommandLine, SurfaceCountsAndRangesNoSceneDrawsAreUsageErrors) {
  struct Case {
    const char* isosurfaces;
    const char* min;
    const char* max;
    std::string expected;  // the usage error; empty: none
  };
  // Both ends of the count are covered: 256 passes and 257 does not, and "7.0" is refused because
  // a whole number is wanted. Equal limits pass, as the range only must not run downwards. " 1e-2"
  // is 0.01 and "-1E-3 " is -0.001, so that pair is refused, and the message repeats both texts
  // with their blanks, hence the double space after --min. "1e999" is too large for a double and
  // is treated as no number.
  const Case cases[] = {
      {"256", "0.01", "0.3", ""},
      {" 1 ", "0.01", "0.3", ""},
      {" 257 ", "0.01", "0.3", "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \" 257 \""},
      {"1000000000", "0.01", "0.3", "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"1000000000\""},
      {"7.0", "0.01", "0.3", "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"7.0\""},
      {"0", "0.01", "0.3", "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"0\""},
      {"-3", "0.01", "0.3", "--isosurfaces takes a whole number of isosurfaces from 1 to 256, not \"-3\""},
      {"5", "0.5", "0.5", ""},
      {"5", "0.5", "0.3", "--min 0.5 is above --max 0.3"},
      {"5", " 1e-2", "-1E-3 ", "--min  1e-2 is above --max -1E-3 "},
      {"5", "abc", "0.3", "--min takes a number, not \"abc\""},
      {"5", "0.5", "", "--max takes a number, not \"\""},
      {"5", "0.5", "1e999", "--max takes a number, not \"1e999\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.isosurfaces) + " surfaces from " + c.min + " to " + c.max);
    RunSettings settings;
    set_defaults(settings);
    // The placeholder lets one comparison serve both outcomes: it survives if nothing is thrown,
    // and the error's text replaces it otherwise.
    std::string message = "no usage error";
    try {
      parse_command_line({"view", "/p", "--isosurfaces", c.isosurfaces, "--min", c.min, "--max", c.max}, settings);
    } catch (const UsageError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.expected.empty() ? "no usage error" : c.expected);
  }
  // With a single limit there is nothing to compare it with, so the check of the order has to wait
  // until both are given.
  RunSettings settings;
  set_defaults(settings);
  EXPECT_NO_THROW(parse_command_line({"view", "/p", "--min", "0.5"}, settings)) << "--max left out";
  // Ties the usage text to the constant the scene uses. The messages in the table above spell 256
  // out, so a new limit has to be entered there too.
  EXPECT_NE(usage_text().find("from 1 to " + std::to_string(max_isosurface_count)), std::string::npos);
}

TEST(CommandLine, SetupWithSlurmKeepsItsOptionsApartFromTheSettings) {
  struct Case {
    std::vector<std::string> extra;
    Scheduler scheduler;
    SlurmOptions slurm;
  };
  // Without --scheduler the launcher is local, the same as naming it. In the last row --partition
  // comes before --scheduler, so whether the Slurm options are allowed can be decided only after
  // the whole line is read. The blank in "short queue" and the "$(x)" in the account have to come
  // through unchanged, as plain text.
  const Case cases[] = {
      {{}, Scheduler::local, {}},
      {{"--scheduler", "local"}, Scheduler::local, {}},
      {{"--scheduler", "slurm"}, Scheduler::slurm, {}},
      {{"--partition", "short queue", "--scheduler", "slurm", "--time", "2:00:00", "--cpus-per-run", "4",
        "--mem-per-run", "2G", "--account", "chem$(x)"},
       Scheduler::slurm,
       {"short queue", "2:00:00", "4", "2G", "chem$(x)"}},
  };
  // The extra words go after a complete setup line, and --slices is checked again at the end to
  // show that the launcher's options do not disturb the settings.
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"setup", "/calc/MgO", "--properties", "/opt/crystal", "--slices", "20"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    CommandLine line;
    const RunSettings s = parsed(arguments, &line);
    EXPECT_EQ(line.command, Command::setup);
    EXPECT_EQ(line.scheduler, c.scheduler);
    EXPECT_EQ(line.slurm.partition, c.slurm.partition);
    EXPECT_EQ(line.slurm.time, c.slurm.time);
    EXPECT_EQ(line.slurm.cpus_per_run, c.slurm.cpus_per_run);
    EXPECT_EQ(line.slurm.mem_per_run, c.slurm.mem_per_run);
    EXPECT_EQ(line.slurm.account, c.slurm.account);
    EXPECT_EQ(s.n_slices.get("t"), "20");
  }
}

// The directory is read from the CommandLine here, where view and setup leave theirs in the
// settings. It is made absolute in the same way, without the trailing slash.
TEST(CommandLine, StatusTakesAProjectAndMayWait) {
  CommandLine line;
  parsed({"status", "relative/proj/"}, &line);
  EXPECT_EQ(line.command, Command::status);
  EXPECT_EQ(line.project, (std::filesystem::current_path() / "relative/proj").string());
  EXPECT_FALSE(line.wait);
  parsed({"status", "/p", "--wait"}, &line);
  EXPECT_EQ(line.project, "/p");
  EXPECT_TRUE(line.wait);
}

TEST(CommandLine, TheUsageNamesBothLaunchersAndStatus) {
  const std::string usage = usage_text();
  // The nested brackets carry meaning: the Slurm options stand inside those of --scheduler because
  // they are refused without it.
  EXPECT_NE(usage.find("[--scheduler local|slurm [--partition P] [--time T] [--cpus-per-run N]"), std::string::npos);
  EXPECT_NE(usage.find("nerovix-viewer status PROJECT_DIR [--wait]"), std::string::npos);
  EXPECT_NE(usage.find("3 (status) map runs still waiting or running"), std::string::npos);
}

TEST(CommandLine, CameraTakesThreeFiniteNumbersJoinedByCommas) {
  struct Case {
    std::string text;
    // An optional keeps "refused" apart from a real viewpoint, so an eye at 0,0,0 could be a row
    // of its own.
    std::optional<std::array<double, 3>> eye;  // none: a usage error
  };
  // Blanks around a number are allowed and "3e1" reads as 30. An empty part, as in "1,,3", is
  // refused, and so are inf and nan, although common number parsers accept both words. "1e999"
  // overflows and is refused for the same reason: each coordinate has to be finite.
  const Case cases[] = {
      {"1.5,-2,3e1", std::array<double, 3>{1.5, -2, 30}},
      {"0,20,0", std::array<double, 3>{0, 20, 0}},
      {" 1, 2 ,3 ", std::array<double, 3>{1, 2, 3}},
      {"1,2", std::nullopt},
      {"1,2,3,4", std::nullopt},
      {"1,,3", std::nullopt},
      {"1;2;3", std::nullopt},
      {"x,y,z", std::nullopt},
      {"1,2,inf", std::nullopt},
      {"1,nan,3", std::nullopt},
      {"1e999,0,0", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    RunSettings settings;
    set_defaults(settings);
    if (!c.eye) {
      EXPECT_THROW(parse_command_line({"view", "/p", "--camera", c.text}, settings), UsageError) << c.text;
      continue;
    }
    parse_command_line({"view", "/p", "--camera", c.text}, settings);
    // Exact comparison of doubles is fine here because 1.5, -2, 30 and the other expected values
    // have exact binary forms.
    EXPECT_EQ(settings.camera_eye, c.eye) << c.text;
  }
  EXPECT_FALSE(parsed({"view", "/p"}).camera_eye) << "no --camera: the scene keeps its own view";
  EXPECT_THROW(parsed({"view", "/p", "--camera"}), UsageError);
  EXPECT_THROW(parsed({"setup", "/c", "--camera", "1,2,3"}), UsageError) << "a view option only";
}

// A left-out option does not stop the parser. The error comes later, when a stage calls get with
// its own name, and the message then names both that stage and the option that would have filled
// the field.
TEST(CommandLine, ATextOptionLeftOutIsNamedByTheStageThatReadsIt) {
  struct Case {
    std::vector<std::string> arguments;
    // A pointer to member lets a table row pick the field to read from whichever RunSettings the
    // loop has just parsed.
    Setting<std::string> RunSettings::*field;
    std::string option;
  };
  // In the row with --x the x range is complete, yet reading y_inc has to blame --y: the option is
  // looked up for the field that is read, not for the one typed last. y_inc and zmax are each one
  // of several fields filled by their option.
  const Case cases[] = {
      {{"view", "/p"}, &RunSettings::typiso, "--field"},
      {{"view", "/p"}, &RunSettings::maxdin, "--max"},
      {{"setup", "/c"}, &RunSettings::path_properties, "--properties"},
      {{"setup", "/c", "--x", "1", "2", "3"}, &RunSettings::y_inc, "--y"},
      {{"setup", "/c"}, &RunSettings::zmax, "--z"},
  };
  for (const auto& c : cases) {
    const RunSettings s = parsed(c.arguments);
    try {
      (s.*c.field).get("some stage");
      ADD_FAILURE() << c.option << " left out, yet its field is set";
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), "some stage: the setting `" + std::string((s.*c.field).name()) +
                                                 "` is unset (the command line gave no " + c.option + ")");
    }
  }
}

// --help comes from the table: every option appears in its command's
// synopsis and again with its help.
TEST(CommandLine, TheUsageShowsEveryOptionOfTheTableWithItsHelp) {
  const std::string usage = usage_text();
  for (const OptionRow& row : option_table()) {
    // An option without values is a bare name, and one with values gets them after a blank, for
    // example "--camera EYE_X,EYE_Y,EYE_Z".
    const std::string label = std::string(row.name) + (row.values.empty() ? "" : " " + std::string(row.values));
    // A required option stands in the synopsis without brackets, so a blank is looked for before
    // it, and an optional one directly follows its "[".
    EXPECT_NE(usage.find(row.required ? " " + label : "[" + label), std::string::npos) << label;
    // Has to stop the test here: an empty help text would be found in any string, and the search
    // for its first words below would pass without proving anything.
    ASSERT_FALSE(row.help.empty()) << label;
    // Cuts at the first blank at or after index 12, so at least twelve characters are compared and
    // no word is split. If there is no such blank, find gives npos and the whole text is taken. A
    // long help text cannot stand on one line within the limit checked below, so just its
    // beginning is looked for.
    const std::string first_words = std::string(row.help.substr(0, row.help.find(' ', 12)));
    // Six blanks mark the option list, as opposed to the synopsis. The help may follow on the same
    // line or start on the next, hence a blank or a newline after the label. That character also
    // stops a label from matching the start of a longer one.
    const bool help_line = usage.find("      " + label + " ") != std::string::npos ||
                           usage.find("      " + label + "\n") != std::string::npos;
    EXPECT_TRUE(help_line) << label << " has no help line";
    EXPECT_NE(usage.find(first_words), std::string::npos) << label;
  }
  EXPECT_NE(usage.find("[--camera EYE_X,EYE_Y,EYE_Z]"), std::string::npos);
  // Walks the text line by line and measures each without its newline. The walk relies on the
  // usage ending in a newline.
  for (std::size_t begin = 0; begin < usage.size();) {
    const std::size_t end = usage.find('\n', begin);
    EXPECT_LE(end - begin, 95u) << usage.substr(begin, end - begin);
    begin = end + 1;
  }
}

TEST(CommandLine, PngTakesAFileWithSizeAndSamplesAndOpensNoBrowser) {
  CommandLine line;
  parsed({"view", "/p", "--png", "out.png"}, &line);
  EXPECT_EQ(line.png_file, "out.png");
  EXPECT_EQ(line.png_width, 2400);
  EXPECT_EQ(line.png_height, 1800);
  EXPECT_EQ(line.png_samples, 4);
  EXPECT_FALSE(line.show) << "a picture for a batch job or a script shows nothing";

  // --size comes before --png here and is accepted, so the rule that it needs --png must be
  // checked after the whole line is read. 0 samples is a valid choice, and the sizes 20000 and 1
  // below are the two ends of the allowed range.
  parsed({"view", "/p", "--size", "640,480", "--png", "a.png", "--samples", "0"}, &line);
  EXPECT_EQ(line.png_width, 640);
  EXPECT_EQ(line.png_height, 480);
  EXPECT_EQ(line.png_samples, 0);
  parsed({"view", "/p", "--png", "a.png", "--size", "20000,1"}, &line);
  EXPECT_EQ(line.png_width, 20000);
  EXPECT_EQ(line.png_height, 1);

  // Without --png the result is shown as usual, so it is the picture option that turns show off in
  // the cases above.
  CommandLine plain;
  parsed({"view", "/p"}, &plain);
  EXPECT_TRUE(plain.show);
  EXPECT_EQ(plain.png_file, "");

  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each message is looked for as a part of the error, so the size rows after the first need only
  // its beginning. "1e3" is refused although it equals 1000, because a pixel count has to be
  // written in plain digits. The last two rows lack --png, so their otherwise valid values have no
  // picture to apply to.
  const Case wrong[] = {
      {{"--png", "a.png", "--size", "0,100"}, "--size takes the width and height in pixels, each from 1 to 20000"},
      {{"--png", "a.png", "--size", "100,-5"}, "--size takes"},
      {{"--png", "a.png", "--size", "20001,100"}, "--size takes"},
      {{"--png", "a.png", "--size", "100"}, "--size takes"},
      {{"--png", "a.png", "--size", "1e3,100"}, "--size takes"},
      {{"--png", "a.png", "--size", "100,100,3"}, "--size takes"},
      {{"--png", "a.png", "--samples", "65"}, "--samples takes a whole number from 0 to 64"},
      {{"--png", "a.png", "--samples", "-1"}, "--samples takes a whole number from 0 to 64"},
      {{"--png", ""}, "--png needs a file name"},
      {{"--png"}, "--png needs a value"},
      {{"--size", "100,100"}, "--size is an option of the picture of --png: it needs --png"},
      {{"--samples", "2"}, "--samples is an option of the picture of --png: it needs --png"},
  };
  for (const Case& c : wrong) {
    std::vector<std::string> arguments = {"view", "/p"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    try {
      parsed(arguments);
      ADD_FAILURE() << c.arguments.back() << " was taken";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
  EXPECT_THROW(parsed({"setup", "/c", "--png", "a.png"}), UsageError) << "a view option only";
}

// File names keep a leading blank and a "../", unlike the project directory, which is made
// absolute.
TEST(CommandLine, TheFilesForOtherToolsAreTakenAsTyped) {
  CommandLine line;
  parsed({"view", "/p", "--xsf", "out/rho.xsf", "--vti", " all fields.vti", "--glb", "../scene.glb"}, &line);
  EXPECT_EQ(line.xsf_file, "out/rho.xsf");
  EXPECT_EQ(line.vti_file, " all fields.vti");
  EXPECT_EQ(line.glb_file, "../scene.glb");
  CommandLine none;
  parsed({"view", "/p"}, &none);
  // The joined text is empty only if each of the three names is.
  EXPECT_EQ(none.xsf_file + none.vti_file + none.glb_file, "");
  for (const std::string option : {"--xsf", "--vti", "--glb"}) {
    SCOPED_TRACE(option);
    // Four ways to go wrong for each option: no value, an empty one, another option in its place,
    // and the wrong command.
    const std::vector<std::vector<std::string>> wrong = {{"view", "/p", option},
                                                         {"view", "/p", option, ""},
                                                         {"view", "/p", option, "--atoms"},
                                                         {"setup", "/c", option, "f"}};
    for (const auto& arguments : wrong) EXPECT_THROW(parsed(arguments), UsageError) << arguments.size();
    EXPECT_NE(usage_text().find("[" + option + " FILE]"), std::string::npos);
  }
}

TEST(CommandLine, SubtractSignedAndProfileOfView) {
  CommandLine line;
  // --subtract takes directories up to the next option and may come again, with the later ones
  // added at the end. --signed therefore closes the first list after two entries, and "/data/c"
  // becomes the third.
  parsed({"view", "/data/ab", "--subtract", "/data/a", "rel/b/", "--signed", "--subtract", "/data/c",
          "--profile", "out/p.csv"},
         &line);
  EXPECT_EQ(line.subtract, (std::vector<std::string>{"/data/a", (std::filesystem::current_path() / "rel/b").string(),
                                                     "/data/c"}))
      << "in order, as absolute directories like the project's";
  EXPECT_TRUE(line.signed_colours);
  EXPECT_EQ(line.profile_file, "out/p.csv");

  // The same CommandLine is used again on purpose of the check: the lists and switches of the
  // first parse must be gone.
  parsed({"view", "/p"}, &line);
  EXPECT_EQ(line.subtract, std::vector<std::string>{});
  EXPECT_FALSE(line.signed_colours);
  EXPECT_EQ(line.profile_file, "");

  // A list option still needs at least one value, so --subtract at the end of the line or right
  // before --signed is refused. --signed takes no value, which leaves the "x" behind it without a
  // place.
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"view", "/p", "--subtract"}, {"view", "/p", "--subtract", "--signed"}, {"view", "/p", "--profile"},
           {"view", "/p", "--profile", ""}, {"view", "/p", "--signed", "x"}, {"setup", "/c", "--subtract", "/a"}}) {
    EXPECT_THROW(parsed(wrong), UsageError) << wrong.back();
  }
}

TEST(CommandLine, SetupRefusesSliceCountsAndNamesTheSetUpCannotHonour) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;  // empty: accepted
  };
  // The messages repeat the value without quotes, so each expected text is the shared beginning
  // plus the argument just as typed.
  const std::string counts = "--slices takes 1, 2, 4, 5, 10, 20, 25, 50 or 100 (a count that divides 100), not ";
  const std::string names = "--name takes a name without \"/\", other than \".\" and \"..\", not ";
  // The count is judged by its value: "020" is 20, "+25" is 25 and " 1 " is 1, and these pass.
  // -100 divides 100 without a remainder, so the sign needs a check of its own. A name is refused
  // for a slash anywhere, but for dots only if it is exactly "." or "..": "..a" passes, and so
  // does an empty name.
  const Case cases[] = {
      {{"--slices", "-5"}, counts + "-5"},
      {{"--slices", "0"}, counts + "0"},
      {{"--slices", "30"}, counts + "30"},
      {{"--slices", "101"}, counts + "101"},
      {{"--slices", "-100"}, counts + "-100"},
      {{"--slices", "020"}, ""},
      {{"--slices", "+25"}, ""},
      {{"--slices", " 1 "}, ""},
      {{"--slices", "twenty"}, counts + "twenty"},
      {{"--name", "x/../../e"}, names + "x/../../e"},
      {{"--name", ".."}, names + ".."},
      {{"--name", "."}, names + "."},
      {{"--name", "/tmp/p"}, names + "/tmp/p"},
      {{"--name", ""}, ""},
      {{"--name", "..a"}, ""},
      {{"--name", "a b"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<std::string> arguments = {"setup", "/calc"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    SCOPED_TRACE(c.arguments[1]);
    // An empty message stands for acceptance, so the comparison fails both when a good value is
    // refused and when a bad one is let through.
    std::string message;
    try {
      parsed(arguments);
    } catch (const UsageError& error) {
      message = error.what();
    }
    EXPECT_EQ(message, c.message);
  }
}

TEST(CommandLine, ExploreImpliesMeshesAndTakesSeveralFieldsAndASection) {
  struct Case {
    std::vector<std::string> options;
    std::string first;
    std::vector<std::string> more;
    std::optional<std::pair<char, long long>> section;
  };
  // The first field goes to the setting that a plain view uses, and the others go to more_fields
  // in the order typed. In the second row --explore follows the list of fields, so whether several
  // are allowed can be judged only at the end of the line.
  const Case cases[] = {
      {{"--explore", "--field", "SURFRHOO"}, "SURFRHOO", {}, {}},
      {{"--field", "SURFRHOO,SURFLAPP,SURFELFB", "--explore"}, "SURFRHOO", {"SURFLAPP", "SURFELFB"}, {}},
      {{"--explore", "--field", "SURFLAPP", "--section", "z:12"}, "SURFLAPP", {}, std::pair{'z', 12LL}},
      {{"--explore", "--field", "SURFLAPP", "--section", "x:0"}, "SURFLAPP", {}, std::pair{'x', 0LL}},
      {{"--explore", "--field", "SURFLAPP", "--section", "y:200"}, "SURFLAPP", {}, std::pair{'y', 200LL}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"view", "/p"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    CommandLine line;
    const RunSettings s = parsed(arguments, &line);
    SCOPED_TRACE(c.options[1] + " " + c.options.back());
    EXPECT_TRUE(line.explore);
    EXPECT_TRUE(line.meshes) << "the page opens with the surfaces cut here";
    EXPECT_EQ(s.typiso.get("t"), c.first);
    EXPECT_EQ(line.more_fields, c.more);
    // An ASSERT and not an EXPECT, because the lines below dereference line.section and need it to
    // hold a value.
    ASSERT_EQ(line.section.has_value(), c.section.has_value());
    if (c.section) {
      EXPECT_EQ(line.section->axis, c.section->first);
      EXPECT_EQ(line.section->index, c.section->second);
    }
  }
  CommandLine signed_line;
  parsed({"view", "/p", "--field", "SURFLAPP", "--explore", "--signed"}, &signed_line);
  EXPECT_TRUE(signed_line.explore && signed_line.signed_colours) << "the page takes the signed colours";
  CommandLine line;
  parsed({"view", "/p", "--field", "SURFRHOO"}, &line);
  EXPECT_FALSE(line.explore);
  EXPECT_FALSE(line.meshes);
  EXPECT_NE(usage_text().find("[--explore]"), std::string::npos);
  EXPECT_NE(usage_text().find("[--section AXIS:INDEX]"), std::string::npos);
}

TEST(CommandLine, ExploreRefusesFieldsWithoutIsosurfacesNamingThem) {
  struct Case {
    std::vector<std::string> options;
    std::string message;
  };
  // Each name in the list is checked, whether the bad one comes first or second. The comma at the
  // end of "SURFRHOO," makes an empty last name, so that message has nothing after "not ". The
  // index 99999999999999 would fit in a long long and is refused all the same, so the limit lies
  // below that of the type.
  const Case cases[] = {
      {{"--explore", "--field", "SURFRHOO,TRAJGRAD"}, "--field takes an isosurface keyword, not TRAJGRAD"},
      {{"--explore", "--field", "SURFNOPE,SURFRHOO"}, "--field takes an isosurface keyword, not SURFNOPE"},
      {{"--explore", "--field", "SURFRHOO,"}, "--field takes an isosurface keyword, not "},
      {{"--field", "SURFRHOO,SURFLAPP"}, "several, joined by commas, need --explore"},
      {{"--field", "SURFRHOO", "--section", "z:1"}, "--section is an option of the explore page: it needs --explore"},
      {{"--explore", "--section", "w:1"}, "--section takes x, y or z, a colon and a grid index (z:12), not \"w:1\""},
      {{"--explore", "--section", "z:-1"}, "not \"z:-1\""},
      {{"--explore", "--section", "z"}, "not \"z\""},
      {{"--explore", "--section", "z:1.5"}, "not \"z:1.5\""},
      {{"--explore", "--section", "z:99999999999999"}, "not \"z:99999999999999\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"view", "/p"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    RunSettings settings;
    set_defaults(settings);
    try {
      parse_command_line(arguments, settings);
      ADD_FAILURE() << c.message << ": accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

// What the command line itself gets wrong, each named by its option or
// operand with the text as given: exit status 2, before anything is read.
TEST(CommandLine, RefusalsNameTheOptionAndTheValue) {
  // A setup line with its required directory and a valid slice count, to which the last check of
  // this test adds its ranges.
  const std::vector<std::string> set_up = {"setup", "/calc", "--properties", "/opt/p", "--slices", "20"};
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The point counts follow from the ranges: from -3 to 3 in steps of 1e-5 is 600000 steps and so
  // 600001 points a side, about 3.6e11 in all, far above 2147483648. A step of 1e-300 would give
  // some 1e300 points, and the message shows 1000000000000000, so the count is capped before it
  // becomes an integer. Its y range from 0 to 0 is one point. Giving --opacity twice is refused
  // even when both values agree.
  const std::vector<Case> cases = {
      {{"status", ""}, "status needs a PROJECT_DIR, not an empty name"},
      {{"view", ""}, "view needs a PROJECT_DIR|VOLUME_FILE, not an empty name"},
      {{"setup", ""}, "setup needs a CALC_DIR, not an empty name"},
      {{"setup", "/c", "--properties", ""}, "--properties needs a directory, not an empty name"},
      {{"view", "/p", "--subtract", "/a", ""}, "--subtract needs a directory, not an empty name"},
      {{"view", "/p", "--opacity", "abc"}, "--opacity takes a number from 0 to 1, not \"abc\""},
      {{"view", "/p", "--opacity", "1.01"}, "--opacity takes a number from 0 to 1, not \"1.01\""},
      {{"view", "/p", "--opacity", "-0.1"}, "--opacity takes a number from 0 to 1, not \"-0.1\""},
      {{"view", "/p", "--opacity", "0.5", "--opacity", "0.5"}, "--opacity is given twice; it takes one value"},
      {{"view", "/p", "--cube", "a", "--cube", "b"}, "--cube is given twice; it takes one value"},
      {{"view", "/p", "--atoms", "--atoms"}, "--atoms is given twice"},
      {{"setup", "/c", "--maps", "all", "--maps", "SURFRHOO"}, "--maps is given twice"},
      {{"status", "/p", "--wait", "--wait"}, "--wait is given twice"},
      {{"setup", "/c", "--x", "-3", "x", "0.5"}, "--x takes a number, not \"x\""},
      {{"setup", "/c", "--z", "-1", "1e400"}, "--z takes a number, not \"1e400\""},
      {{"setup", "/c", "--x", "3", "-3", "0.5"}, "--x: the minimum 3 is above the maximum -3"},
      {{"setup", "/c", "--y", "1", "0.5", "0.5"}, "--y: the minimum 1 is above the maximum 0.5"},
      {{"setup", "/c", "--z", "1", "-1"}, "--z: the minimum 1 is above the maximum -1"},
      {{"setup", "/c", "--x", "-3", "3", "0"}, "--x takes a step above 0, not \"0\""},
      {{"setup", "/c", "--y", "-3", "3", "-0.5"}, "--y takes a step above 0, not \"-0.5\""},
      {{"setup", "/c", "--x", "-3", "3", "1e-5", "--y", "-3", "3", "1e-5"},
       "--x and --y give maps of 600001 x 600001 points, more than the 2147483648 a map's grid file can hold"},
      {{"setup", "/c", "--x", "0", "1", "1e-300", "--y", "0", "0", "1"}, "--x and --y give maps of 1000000000000000 x 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string message = "no usage error";
    try {
      parsed(c.arguments);
    } catch (const UsageError& error) {
      message = error.what();
    }
    // Compares just the beginning, so a row may stop before the end of a long message, as the last
    // one does.
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
  }
  // What adds up may be given again; the ranges that a map can hold pass.
  CommandLine line;
  const RunSettings charts = parsed({"view", "/p", "--chart", "1", "--chart", "3", "--subtract", "/a", "--subtract", "/b"},
                                    &line);
  EXPECT_TRUE(charts.fig1_plt.get("t") && charts.fig3_plt.get("t"));
  EXPECT_EQ(line.subtract, (std::vector<std::string>{"/a", "/b"}));
  // The operand may be a volume file instead of a directory, and the files of --add stay as typed,
  // where the directories of --subtract are made absolute.
  parsed({"view", "/data/AECCAR0.cube", "--add", "a.cube", "--add", "b.cube"}, &line);
  EXPECT_EQ(line.volume_file.add, (std::vector<std::string>{"a.cube", "b.cube"}));
  // A range of 6 in steps of 0.001 gives 6001 points a side, about 36 million in all and well
  // within the limit. The z range from 0 to 0 shows that equal ends are allowed.
  std::vector<std::string> wide = set_up;
  wide.insert(wide.end(), {"--x", "-3", "3", "0.001", "--y", "-3", "3", "0.001", "--z", "0", "0"});
  EXPECT_NO_THROW(parsed(wide)) << "6001 x 6001 points and one height";
}

TEST(CommandLine, HelpOfACommandWhereverItStands) {
  // --help wins over what else is wrong with the line: no directory is given in three of the rows,
  // and an opacity of 2 is out of range in the other. The word before it decides whose help is
  // shown.
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"view", "--help"}, {"view", "/p", "--opacity", "2", "--help"}, {"setup", "--help"}, {"status", "--help"}}) {
    CommandLine line;
    parsed(arguments, &line);
    EXPECT_EQ(line.command, Command::help) << arguments.back();
    EXPECT_EQ(line.help_command, arguments.front());
    const std::string usage = command_usage_text(line.help_command);
    // rfind from position 0 can match only at the very start, so this tests that the text begins
    // with the command's own synopsis.
    EXPECT_EQ(usage.rfind("usage:\n  nerovix-viewer " + arguments.front() + " ", 0), 0u) << usage;
    EXPECT_NE(usage.find("Exit status:"), std::string::npos);
    for (const std::string other : {"view", "setup", "status"}) {
      if (other == arguments.front()) continue;
      // The help of one command must not carry the synopsis of another. The blank after the name
      // keeps the search to a whole word.
      EXPECT_EQ(usage.find("nerovix-viewer " + other + " "), std::string::npos) << other;
    }
  }
  // The hint names a command only if the first word is a known one. "show" is not, and an empty
  // line has no first word, so both get the general hint.
  EXPECT_EQ(usage_pointer({"view", "/p"}), "Run \"nerovix-viewer view --help\" for its options.\n");
  EXPECT_EQ(usage_pointer({"show"}), "Run \"nerovix-viewer --help\" for the commands and their options.\n");
  EXPECT_EQ(usage_pointer({}), "Run \"nerovix-viewer --help\" for the commands and their options.\n");
}
