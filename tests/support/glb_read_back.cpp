/*
 * Runs a node script on a binary glTF file, parses the JSON it prints into a GlbReadBack, and
 * answers lookups by node name on the result. The lookups start from node and follow glTF's
 * integer indices into meshes, accessors and child nodes. An unknown name gives null or an empty
 * result, while an index outside its array throws.
 */
#include "support/glb_read_back.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/run_program.h"

namespace nerovix::testing {

const nlohmann::json* GlbReadBack::node(const std::string& name) const {
  // Also covers a failed read: contains is false on the null document.
  if (!document.contains("nodes")) return nullptr;
  for (const auto& n : document.at("nodes")) {
    if (n.value("name", "") == name) return &n;
  }
  return nullptr;
}

const std::vector<double>& GlbReadBack::mesh_values(const std::string& name, const std::string& attribute) const {
  // Static, so that a reference can be returned when there is no data.
  static const std::vector<double> none;
  const nlohmann::json* n = node(name);
  if (!n || !n->contains("mesh")) return none;
  const auto& primitive = document.at("meshes").at(n->at("mesh").get<std::size_t>()).at("primitives").at(0);
  // In glTF the indices belong to the primitive itself, while data such as POSITION sits under its
  // attributes.
  const auto& holder = attribute == "indices" ? primitive : primitive.at("attributes");
  const std::string key = attribute == "indices" ? "indices" : attribute;
  if (!holder.contains(key)) return none;
  return accessors.at(holder.at(key).get<std::size_t>());
}

std::vector<std::string> GlbReadBack::children(const std::string& name) const {
  std::vector<std::string> names;
  const nlohmann::json* n = node(name);
  if (!n) return names;
  if (!n->contains("children")) return names;
  for (const auto& child : n->at("children")) {
    names.push_back(document.at("nodes").at(child.get<std::size_t>()).value("name", ""));
  }
  return names;
}

GlbReadBack read_back_glb(const std::string& file) {
  GlbReadBack glb;
  const std::string node = ::access("/usr/bin/node", X_OK) == 0 ? "/usr/bin/node" : "node";
  const auto result = run_program(node, {NEROVIX_SOURCE_DIR "/tests/support/read_glb.mjs", file}, {},
                                  {"NEROVIX_WEB_DIR=" NEROVIX_SOURCE_DIR "/web"});
  if (result.exit_status != 0) {
    ADD_FAILURE() << "the glTF reader failed on " << file << ":\n" << result.err;
    // read stays false and both counts stay -1, so a check for zero errors fails too.
    return glb;
  }
  const auto json = nlohmann::json::parse(result.out);
  glb.errors = json["errors"].get<long long>();
  glb.warnings = json["warnings"].get<long long>();
  glb.messages = json["messages"].get<std::vector<std::string>>();
  glb.document = json["document"];
  glb.accessors = json["accessors"].get<std::vector<std::vector<double>>>();
  glb.read = true;
  return glb;
}

}  // namespace nerovix::testing
