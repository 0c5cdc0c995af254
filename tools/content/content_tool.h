// The content tool's shared state and its parts. Every picture and list file of the game's
// data folder is made here from the sources in content/.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "font_raster.h"

struct Tool {
  std::string out;           // the data folder being written
  std::string sources;       // the content/ folder
  bool coursesOnly = false;  // write the courses and their lists, nothing else
  FontRaster decorative, plain;
  mutable std::vector<std::string> pictures;  // written pictures, for the contact sheet

  // Saves a picture under the data folder; a failure ends the tool with a message.
  void Save(const Canvas& canvas, const std::string& relative) const;
  // Copies a text source from content/ into the data folder.
  void CopySource(const std::string& from, const std::string& to) const;
  void WriteText(const std::string& relative, const std::string& text) const;
  std::string ReadSource(const std::string& relative) const;
  // Ends the tool with status 1 and the message.
  [[noreturn]] void Fail(const std::string& message) const;
};

void WriteCommonTextures(const Tool& tool);
void WriteTerrains(const Tool& tool);
void WriteObjects(const Tool& tool);
void WriteCharacters(const Tool& tool);
void WriteEnvironments(const Tool& tool);
void WriteCourses(const Tool& tool);
// The avatars of players/ and the credits list.
void WritePlayers(const Tool& tool);
void WriteSounds(const Tool& tool);
void WriteMusic(const Tool& tool);
// The desktop icon at every size the icon theme asks for, and as SVG.
void WriteIcons(const Tool& tool);
void WriteContactSheet(const Tool& tool, const std::string& path);
// One picture to judge the looks by: every location's sky in its four lights, every
// course's preview, every character from behind on the snow of each light.
void WriteLooksSheet(const Tool& tool, const std::string& path);
