// C's pictures of a race: the frame as drawn, saved as a PNG in the user folder's
// "screenshots" folder under the date and time, and a line saying where for four seconds.
#pragma once

#include <ctime>
#include <string>

// The file a picture taken at `when` goes to: screenshots/glissade-YYYYMMDD-HHMMSS.png in
// `userDir`, with "-2", "-3" ... before ".png" while that name is taken; empty when the
// date cannot be written.
std::string ScreenshotPath(const std::string& userDir, std::time_t when);

class ScreenCapture {
 public:
  // Asks for a picture of the next frame; a request already under way is kept.
  void Request();
  // True while the frame being drawn is the one asked for: the screen leaves out what is
  // not part of the race (its hints, the dimming of a pause).
  bool Taking() const { return state_ == Asked; }
  // Once a frame: hands the asked picture to the frame's end, reports the one taken, and
  // draws the report line at the bottom of the window while it shows. `dt` in seconds.
  void Frame(float dt);

 private:
  enum { Idle, Asked, Taken } state_ = Idle;
  std::string path_;
  std::string message_;
  float shownFor_ = 0;  // seconds the message has left
};
