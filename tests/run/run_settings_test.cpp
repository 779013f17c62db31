/*
 * Checks how settings go from unset, through defaults and assigned texts, to converted run values,
 * and tests two small lookups beside them. Each settings test builds its own RunSettings, so no
 * state passes from one test to the next. The conversion tests call set_defaults, assign texts,
 * then call convert_viewer_settings, which writes its results into the same object.
 */
#include "run/run_settings.h"

#include <gtest/gtest.h>

#include "base/atom_symbol.h"
#include "base/failure.h"
#include "base/slice_numbers.h"

using namespace nerovix;

TEST(RunSettings, DefaultsSetTheViewSwitchesAndTheProjectNameOnly) {
  RunSettings s;
  set_defaults(s);
  for (const Setting<bool>* view_switch : {&s.atom_plt, &s.bcp_plt, &s.rcp_plt, &s.ccp_plt, &s.bpath_plt,
                                           &s.bcg_color, &s.report_prt, &s.fig1_plt, &s.fig2_plt, &s.fig3_plt,
                                           &s.fig4_plt, &s.html_sav}) {
    EXPECT_FALSE(view_switch->get("test")) << view_switch->name();
  }
  EXPECT_EQ(s.proj_name.get("test"), "");
  // is_set is asked here because get on an unset field throws.
  EXPECT_FALSE(s.all_plt.is_set());
  EXPECT_FALSE(s.rhoo_plt.is_set());
  EXPECT_FALSE(s.local.is_set());
  EXPECT_FALSE(s.n_slices.is_set());
}

TEST(RunSettings, ReadingAnUnsetFieldNamesTheFieldAndTheStage) {
  RunSettings s;
  try {
    s.local.get("plot window reader");
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "plot window reader: the setting `local` is unset");
  }
}

TEST(RunSettings, ConversionFillsTheRunValuesInOrder) {
  RunSettings s;
  set_defaults(s);
  s.local = "/p";
  s.typiso = "SURFRHOO";
  s.numpl = "20";
  s.opac = "1";
  s.mindin = "0.01";
  s.maxdin = "0.3";
  // Blanks around the number are accepted: " 7 " converts to 7.
  s.num = " 7 ";
  convert_viewer_settings(s);
  EXPECT_EQ(s.path.get("t"), "/p");
  EXPECT_EQ(s.surf.get("t"), "SURFRHOO");
  EXPECT_EQ(s.n_planos.get("t"), 20);
  // The number goes to a field of its own, so opac still holds its text afterwards.
  EXPECT_EQ(s.opac_value.get("t"), 1.0);
  EXPECT_EQ(s.opac.get("t"), "1");
  EXPECT_EQ(s.min_iso.get("t"), 0.01);
  EXPECT_EQ(s.max_iso.get("t"), 0.3);
  EXPECT_EQ(s.qtd.get("t"), 7);
}

TEST(RunSettings, ConversionStopsAtTheFirstBadOrUnsetText) {
  RunSettings s;
  set_defaults(s);
  s.local = "/p";
  s.typiso = "SURFRHOO";
  s.numpl = "20";
  s.opac = "0.5";
  s.mindin = "0.01";
  s.maxdin = "0.3";
  EXPECT_THROW(convert_viewer_settings(s), Failure);  // num unset
  // maxdin is converted before num, and its result survives the throw: a failed conversion leaves
  // the settings partly filled.
  EXPECT_TRUE(s.max_iso.is_set());
  EXPECT_FALSE(s.qtd.is_set());
  // A whole number is required as text, so "7.0" is refused although its value is 7.
  s.num = "7.0";
  EXPECT_THROW(convert_viewer_settings(s), Failure);
}

TEST(AtomSymbol, KnowsOneToOneHundredTwelve) {
  EXPECT_EQ(atom_symbol(1), "H");
  EXPECT_EQ(atom_symbol(6), "C");
  EXPECT_EQ(atom_symbol(8), "O");
  EXPECT_EQ(atom_symbol(12), "Mg");
  EXPECT_EQ(atom_symbol(14), "Si");
  EXPECT_EQ(atom_symbol(26), "Fe");
  EXPECT_EQ(atom_symbol(57), "La");
  EXPECT_EQ(atom_symbol(79), "Au");
  EXPECT_EQ(atom_symbol(92), "U");
  EXPECT_EQ(atom_symbol(103), "Lr");
  EXPECT_EQ(atom_symbol(111), "Rg");
  EXPECT_EQ(atom_symbol(112), "Uub");
  for (long long bad : {0LL, -1LL, 113LL, 200LL}) EXPECT_THROW(atom_symbol(bad), Failure) << bad;
}

TEST(SliceNumbers, NamesAndViewerCounts) {
  EXPECT_EQ(slice_directory_name(0), "slice000");
  EXPECT_EQ(slice_directory_name(5), "slice005");
  EXPECT_EQ(slice_directory_name(100), "slice100");
  // For 20 the step is 100 / 20 = 5 and both ends count: 0, 5, ..., 100 is 21 numbers. For 50 the
  // step is 2, which gives 51.
  EXPECT_EQ(viewer_slice_numbers(20).size(), 21u);
  EXPECT_EQ(viewer_slice_numbers(20)[1], 5);
  EXPECT_EQ(viewer_slice_numbers(50)[1], 2);
  EXPECT_EQ(viewer_slice_numbers(100).back(), 100);
  EXPECT_EQ(viewer_slice_numbers(50).size(), 51u);
  // 30 does not divide 100 evenly, and 200 would need a step below 1.
  for (long long bad : {0LL, 30LL, -20LL, 200LL}) EXPECT_THROW(viewer_slice_numbers(bad), Failure) << bad;
}
