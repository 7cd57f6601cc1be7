// Path-following agents on a NavMesh, steered by DetourCrowd: destinations, the stop flag, speed,
// arrival. Deterministic: the same calls in the same order give the same positions, bit for bit.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

class NavMesh;

struct NavAgentParams {
  float radius = 0.5f;        ///< [m]
  float height = 2.0f;        ///< [m]
  float speed = 3.5f;         ///< Top speed [m/s]; 0 holds the agent where it is.
  float acceleration = 8.0f;  ///< [m/s^2]; also how hard a stopped agent brakes.
  /// The agent has arrived when the rest of its path is at most this long [m]; it then drops
  /// its path and brakes.
  float stoppingDistance = 0.0f;
  bool avoidOthers = true;    ///< Steer around the other agents of the crowd.
  friend bool operator==(const NavAgentParams&, const NavAgentParams&) = default;
};

/// A crowd member. Stale handles (removed agents) are detected: every call on one is a no-op
/// that returns the "nothing there" value.
struct NavAgentId {
  int slot = -1;
  std::uint32_t generation = 0;
  bool IsSet() const { return slot >= 0; }
  friend bool operator==(const NavAgentId&, const NavAgentId&) = default;
};

class NavCrowd {
 public:
  /// A crowd on `mesh` as it is now; a later rebake of `mesh` does not reach this crowd (make a
  /// new one). `maxAgents` is fixed for the crowd's life.
  explicit NavCrowd(const NavMesh& mesh, int maxAgents = 1024);
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  /// False when the mesh was empty: every AddAgent fails.
  bool IsValid() const;
  int MaxAgents() const;
  int AgentCount() const;

  /// Adds an agent on the mesh point under `position` (searched within 0.6 m across and 2 m up
  /// or down). An unset id when the point is off the mesh or the crowd is full.
  NavAgentId AddAgent(const glm::vec3& position, const NavAgentParams& params);
  void RemoveAgent(NavAgentId id);
  bool Contains(NavAgentId id) const;

  /// Asks for a path to the mesh point under `target`. False (and nothing changes) when the
  /// target is off the mesh. The path itself is found over the next updates.
  bool SetDestination(NavAgentId id, const glm::vec3& target);
  /// Drops the path; the agent brakes.
  void ResetPath(NavAgentId id);
  /// A stopped agent keeps its destination and path but does not move; clearing the flag walks on.
  void SetStopped(NavAgentId id, bool stopped);
  void SetParams(NavAgentId id, const NavAgentParams& params);
  /// Moves the agent to the mesh point under `position`, keeping its destination. False (and the
  /// agent stays where it was) when the point is off the mesh.
  bool Warp(NavAgentId id, const glm::vec3& position);

  /// A destination is set and not yet reached: the path is still being searched or the agent
  /// follows it (also while stopped).
  bool HasPath(NavAgentId id) const;
  bool PathPending(NavAgentId id) const;
  /// The destination on the mesh (where SetDestination snapped the target).
  glm::vec3 Destination(NavAgentId id) const;
  /// Length of the rest of the path [m]; 0 without a path; the straight distance to the
  /// destination while the path is pending.
  float RemainingDistance(NavAgentId id) const;
  glm::vec3 Position(NavAgentId id) const;
  glm::vec3 Velocity(NavAgentId id) const;

  /// Steers and moves every agent by `dt` seconds, then settles arrivals. dt <= 0 does nothing
  /// (a paused game holds its agents).
  void Update(float dt);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};
