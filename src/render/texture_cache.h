// Pictures a screen shows for the records of a catalogue (a player's avatar, a character's
// preview), held apart from the records: the records name their pictures, the screen that
// shows them owns them here, loaded on first use and freed when it no longer shows them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>

#include "render/texture.h"

class TextureCache {
 public:
  // The picture `file` of `folder`, loaded when first asked for; nullptr when it cannot be
  // loaded. A picture that failed is remembered as missing: it is tried, and its failure
  // logged, once until Clear. The texture stays valid until Clear or the cache's end.
  const CTexture* Get(const std::string& folder, const std::string& file, bool repeat = false);
  // Frees every texture and forgets every failure.
  void Clear() { textures_.clear(); }
  // Pictures asked for since the last Clear, the missing ones included.
  std::size_t Size() const { return textures_.size(); }

 private:
  std::unordered_map<std::string, std::unique_ptr<CTexture>> textures_;  // by path; null: missing
};
