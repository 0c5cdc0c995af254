/*
 * Runs the four world loaders in order and records each outcome in a CatalogueStatus. Course
 * groups are tried only after locations load, and FailureTexts reports courses only when
 * environments loaded, so one failure gives one line.
 */
#include "world/catalogue.h"

#include "data/settings.h"
#include "data/translations.h"
#include "world/course.h"
#include "world/course_objects.h"
#include "world/environment.h"

std::vector<std::string> CatalogueStatus::FailureTexts() const {
  std::vector<std::string> texts;
  if (!terrains) texts.push_back(Text(kTextTerrainsFailed));
  if (!environments) {
    texts.push_back(Text(kTextEnvironmentsFailed));
  } else if (!courses) {
    texts.push_back(Text(kTextCoursesFailed));
  }
  return texts;
}

CatalogueStatus LoadCatalogue() {
  CatalogueStatus s;
  s.objects = LoadObjectTypes();
  s.terrains = LoadTerrainTypes();
  s.environments = LoadLocations();
  if (s.environments) s.courses = LoadCourseGroups();
  return s;
}

CatalogueStatus LoadCatalogue(const std::string& dataDir) {
  SetDataFolders(dataDir);
  return LoadCatalogue();
}
