/*
 * Get looks up the joined path. On a miss it loads a new CTexture, or stores null when loading
 * fails, so later calls return nullptr without trying again.
 */
#include "render/texture_cache.h"

#include "data/files.h"

const CTexture* TextureCache::Get(const std::string& folder, const std::string& file, bool repeat) {
  const std::string path = JoinPath(folder, file);
  auto found = textures_.find(path);
  if (found != textures_.end()) return found->second.get();
  auto texture = std::make_unique<CTexture>();
  if (!texture->Load(folder, file, repeat)) texture.reset();
  return textures_.emplace(path, std::move(texture)).first->second.get();
}
