// A scene object's path-following agent on the navigation mesh. While enabled it is a member of the
// scene's crowd and moves its transform each step ("navigation agents and physics move"); disabled,
// it leaves the crowd; enabled again, it rejoins at its transform's position.
#pragma once

#include "platform/core/SceneObject.h"
#include "platform/nav/NavCrowd.h"

class Navigation;

class NavMeshAgent : public Behaviour {
 public:
  // --- set with the scene; changes take effect at the next step ---
  float speed = 3.5f;             ///< Top speed [m/s].
  float angularSpeed = 120.0f;    ///< How fast the transform turns towards the way it moves [deg/s].
  float acceleration = 8.0f;      ///< [m/s^2]; also the braking.
  float stoppingDistance = 0.0f;  ///< Arrived when the rest of the path is at most this long [m].
  /// Kept for the scene files: the crowd always slows down over the last two radii of a path.
  bool autoBraking = true;
  float radius = 0.5f;
  float height = 2.0f;
  float baseOffset = 0.0f;        ///< Height of the transform's origin above the mesh [m].
  bool updatePosition = true;     ///< Moves the transform (off: only the agent moves).
  bool updateRotation = true;     ///< Turns the transform towards its velocity.
  /// Keeps the destination and path but does not move (the game's stop flag).
  bool isStopped = false;

  /// Asks for a path to the mesh point under `target`. False when the agent is not on the mesh or
  /// the target is off it; the path is then unchanged.
  bool SetDestination(Vec3 target);
  /// Drops the path; the agent brakes to a stand.
  void ResetPath();
  /// Puts the agent (and its transform) on the mesh point under `position`, keeping its
  /// destination. Also places an agent that was off the mesh. False when `position` is off it.
  bool Warp(Vec3 position);

  /// A destination is set and not yet reached (also while the path is still being searched).
  bool hasPath() const;
  bool pathPending() const;
  /// Enabled, in the crowd, on a mesh polygon.
  bool isOnNavMesh() const;
  /// Length of the rest of the path [m]; 0 without one.
  float remainingDistance() const;
  Vec3 velocity() const;
  Vec3 destination() const;

  const char* TypeName() const override { return "NavMeshAgent"; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Navigation;
  NavAgentParams CrowdParams() const;

  NavAgentId id_;
  bool registered_ = false;
  /// Where this agent last put its transform; a transform found elsewhere was moved by the game.
  Vec3 placedAt_{0.0f};
  NavAgentParams pushed_;
  bool pushedStopped_ = false;
};
