#pragma once
// The contour map stage: --contour-map's plane of the viewed volume, with
// the critical points found in it, written as SVG, PDF or PNG
// (figures/contour/plane_map.h). For a project, z:k is layer k of the
// stacked slices, that slice's own map grid.

#include <string>

#include "readers/critical_point_tables.h"
#include "readers/plot_window.h"
#include "readers/volume.h"
#include "run/contour_map_request.h"
#include "topology/critical_point_search.h"

namespace nerovix {

// `name` names the file in the title, `field` the field (a keyword or what
// the file holds).
void write_volume_file_contour_map(const ContourMapRequest& request, const Volume& volume, const GridTopology& topology,
                                   const std::string& name, const std::string& field, bool signed_field);

// `volume`: the stacked slices, layer k slice k's map grid; `tables` as the
// grid mapping leaves them (grid-unit bond path ends).
void write_project_contour_map(const ContourMapRequest& request, const PlotWindow& window, long long n_planos,
                               const Volume& volume, const CriticalPointTables& tables, const std::string& name,
                               const std::string& field, bool signed_field);

}  // namespace nerovix
