// The world's catalogues, loaded in one sequence: object types, terrain types, locations,
// then the course groups (a course names its location, so locations come first).
#pragma once

#include <string>
#include <vector>

struct CatalogueStatus {
  bool objects = false;
  bool terrains = false;
  bool environments = false;
  bool courses = false;  // not tried when the environments failed

  bool Ok() const { return objects && terrains && environments && courses; }
  // The splash screen's texts for what failed, in loading order ("Loading terrains
  // failed.", "Loading environments failed.", "Loading courses failed."); object types
  // have no text of their own.
  std::vector<std::string> FailureTexts() const;
};

// Loads from the folders already set in g_settings.
CatalogueStatus LoadCatalogue();
// For tools and tests: points the data folders at `dataDir` first.
CatalogueStatus LoadCatalogue(const std::string& dataDir);
