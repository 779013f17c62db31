#pragma once
// A binary glTF file as its users' tools read it: Khronos' glTF-Validator
// (npm gltf-validator, pinned in web/) reports its errors and warnings, and
// read_glb.mjs decodes the document and every accessor, run by node without
// a shell.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace nerovix::testing {

struct GlbReadBack {
  bool read = false;  // false when node failed (the test has been failed)
  long long errors = -1, warnings = -1;
  std::vector<std::string> messages;  // of the errors and warnings
  nlohmann::json document;            // the JSON chunk
  std::vector<std::vector<double>> accessors;

  // The node of that name, or null.
  const nlohmann::json* node(const std::string& name) const;
  // The values of the accessor `attribute` (or "indices") of the first
  // primitive of the mesh of the node `name`.
  const std::vector<double>& mesh_values(const std::string& name, const std::string& attribute) const;
  // The names of the children of the node `name`, in order.
  std::vector<std::string> children(const std::string& name) const;
};

GlbReadBack read_back_glb(const std::string& file);

}  // namespace nerovix::testing
