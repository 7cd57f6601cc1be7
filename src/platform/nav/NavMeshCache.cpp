// The navigation cache: the key that names a baked mesh (a hash of geometry and settings) and the
// cache file that keeps it in the data folder. A file that does not add up is ignored and rebaked.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "platform/core/Hash.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMeshCache.h"

namespace {

// ---- cache file ----------------------------------------------------------------------------
//
// Layout (native byte order; the cache never leaves the machine):
//   header: magic, version, key, dtNavMeshParams, tile count
//   per tile: data size, Detour tile data
//   checksum: FNV-1a of everything before it
// Anything that does not add up is treated as a corrupt file and rebaked.

constexpr std::uint32_t kCacheMagic = 0x564e4b53u;  // "SKNV"
// Raising this makes Read refuse files already on disk, and it also changes each key that CacheKey
// returns, since the version is hashed in first.
constexpr std::uint32_t kCacheVersion = 1;

// Copied to and from the file as raw bytes, so the order, types and padding of these fields are
// the file format. Change any of them and kCacheVersion has to go up.
struct CacheHeader {
  std::uint32_t magic;
  std::uint32_t version;
  std::uint64_t key;
  dtNavMeshParams params;
  std::int32_t tileCount;
  std::int32_t detourVersion;
};

// Copies the object's bytes as they lie in memory, so T must be trivially copyable and hold no
// pointers.
template <typename T>
void Append(std::vector<unsigned char>& out, const T& value) {
  const auto* p = reinterpret_cast<const unsigned char*>(&value);
  out.insert(out.end(), p, p + sizeof(T));
}

template <typename T>
bool ReadValue(const std::vector<unsigned char>& in, std::size_t& at, T* value) {
  // Needs `at` to be no greater than in.size(), because the subtraction is unsigned. On failure
  // neither `at` nor `value` is touched.
  if (in.size() - at < sizeof(T)) return false;
  std::memcpy(value, in.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

}  // namespace

void NavMeshCache::Write(const std::string& path, std::uint64_t key, const dtNavMesh& mesh) {
  std::vector<unsigned char> out;
  CacheHeader header;
  // With the usual alignment the fields take 52 bytes and the struct 56; the last 4 would
  // otherwise be stray memory that goes into the file and its checksum.
  std::memset(&header, 0, sizeof header);  // padding too: same mesh, same bytes
  header.magic = kCacheMagic;
  header.version = kCacheVersion;
  header.key = key;
  header.params = *mesh.getParams();
  header.detourVersion = DT_NAVMESH_VERSION;
  // Counted ahead because the header precedes the tiles. The test must match the one in the
  // writing loop, or Read will find a tile count that disagrees with the data.
  std::int32_t count = 0;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (tile && tile->header && tile->dataSize > 0) ++count;
  }
  header.tileCount = count;
  Append(out, header);
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header || tile->dataSize <= 0) continue;
    Append(out, static_cast<std::int32_t>(tile->dataSize));
    out.insert(out.end(), tile->data, tile->data + tile->dataSize);
  }
  // The hash is computed before Append grows the buffer, so it covers the header and tiles but not
  // itself.
  Append(out, Hash::Add(Hash::kStart, out.data(), out.size()));

  std::error_code ec;
  // An error here is not checked: without the folder the temporary file fails to open, and the
  // stream test below reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Written aside and renamed, so a run cut short never leaves half a file under the real name.
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!file) {
      Log::Warning("Cannot write the navigation cache " + temp + "; the mesh will be baked again next time");
      // Closed first because Windows does not delete a file that is still open.
      file.close();
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    Log::Warning("Cannot write the navigation cache " + path + ": " + ec.message());
    std::filesystem::remove(temp, ec);
  }
}


std::shared_ptr<dtNavMesh> NavMeshCache::Read(const std::string& path, std::uint64_t key) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  std::ifstream file(path, std::ios::binary);
  std::vector<unsigned char> in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto corrupt = [&](const std::string& why) -> std::shared_ptr<dtNavMesh> {
    Log::Warning("Ignoring the navigation cache " + path + " (" + why + "); baking the mesh again");
    return nullptr;
  };
  // A failed open sets the fail bit without the end-of-file bit, so it is caught here and not
  // reported as truncated.
  if (!file.good() && !file.eof()) return corrupt("cannot be read");
  // Keeps the subtraction below from wrapping, and guarantees that the header read further down
  // succeeds, which is why its result is not tested.
  if (in.size() < sizeof(CacheHeader) + sizeof(std::uint64_t)) return corrupt("truncated");
  const std::size_t body = in.size() - sizeof(std::uint64_t);
  std::uint64_t stored = 0;
  std::memcpy(&stored, in.data() + body, sizeof stored);
  if (stored != Hash::Add(Hash::kStart, in.data(), body)) return corrupt("checksum mismatch: truncated or damaged");

  std::size_t at = 0;
  CacheHeader header{};
  ReadValue(in, at, &header);
  if (header.magic != kCacheMagic || header.version != kCacheVersion || header.detourVersion != DT_NAVMESH_VERSION)
    return corrupt("unknown format");
  if (header.key != key) return corrupt("made for other geometry");
  if (header.tileCount < 0 || header.tileCount > header.params.maxTiles) return corrupt("bad tile count");

  // The deleter frees the mesh and the tiles added so far on each early return below.
  std::shared_ptr<dtNavMesh> mesh(dtAllocNavMesh(), MeshDeleter{});
  if (!mesh || dtStatusFailed(mesh->init(&header.params))) return corrupt("bad mesh parameters");
  for (int i = 0; i < header.tileCount; ++i) {
    std::int32_t size = 0;
    if (!ReadValue(in, at, &size) || size <= 0 || static_cast<std::size_t>(size) > body - at)
      return corrupt("bad tile size");
    // Must come from dtAlloc: DT_TILE_FREE_DATA makes the mesh release this block with dtFree.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<std::size_t>(size), DT_ALLOC_PERM));
    if (!data) return corrupt("out of memory");
    std::memcpy(data, in.data() + at, static_cast<std::size_t>(size));
    at += static_cast<std::size_t>(size);
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      // The mesh takes ownership only when addTile succeeds, so a refused block is still ours to
      // free.
      dtFree(data);
      return corrupt("bad tile " + std::to_string(i));
    }
  }
  // The tiles must end exactly where the checksum begins.
  if (at != body) return corrupt("trailing data");
  return mesh;
}

std::uint64_t NavMesh::CacheKey(std::span<const float> vertices, std::span<const int> indices,
                                const NavBakeSettings& s) {
  std::uint64_t h = Hash::kStart;
  h = Hash::AddValue(h, kCacheVersion);
  // The counts mark where each array ends. Without them, 12 bytes of vertices plus 8 of indices
  // could hash the same as 16 plus 4.
  h = Hash::AddValue(h, static_cast<std::uint64_t>(vertices.size()));
  h = Hash::Add(h, vertices.data(), vertices.size_bytes());
  h = Hash::AddValue(h, static_cast<std::uint64_t>(indices.size()));
  h = Hash::Add(h, indices.data(), indices.size_bytes());
  // A setting that affects the bake must be hashed here, or changing it would still match a mesh
  // baked with the old value.
  for (float f : {s.cellSize, s.cellHeight, s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope,
                  s.regionMinSize, s.regionMergeSize, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                  s.detailSampleMaxError})
    h = Hash::AddValue(h, f);
  h = Hash::AddValue(h, s.tileSize);
  return h;
}
