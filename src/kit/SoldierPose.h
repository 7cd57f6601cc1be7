// The soldier's body as the player sees it: torso, head and helmet, two arms holding the rifle and
// two legs, posed every frame from the model's animator ("AnimState", the shots of the soldier's
// gun) and laid on the ground when the soldier dies. It only moves the drawn shapes (the offsets and
// turns of the MeshRenderers under its "Body" child); it never moves a transform, so hit zones,
// the muzzle the gun fires from and everything the agent and the navigation read stay where they are.
// It uses no random numbers: a pose follows from game time and the animator alone. Each step keeps
// up the clocks and blends; the parts are written from them only when someone looks (a frame is
// drawn, the muzzle or a part is asked for, the scene is read whole), with the same numbers.
#pragma once

#include <array>

#include "platform/core/DrawnState.h"
#include "platform/core/Engine.h"

class Animator;
class MeshRenderer;
class NpcGun;
class NpcHealth;

class SoldierPose : public Behaviour, public DrawnState::Writer {
 public:
  /// Seconds a change of pose takes.
  float blendTime = 0.15f;
  /// Seconds the fall takes when the soldier dies.
  float fallTime = 0.6f;
  /// Seconds the rifle stays at the shoulder after a shot before it drops back to the ready pose.
  float aimHoldTime = 0.6f;
  /// Steps of the walk and of the run, cycles per second.
  float walkRate = 0.9f;
  float runRate = 1.45f;

  /// The drawn parts, in the order the pose fills them.
  enum Part : int {
    Torso, Head, Helmet, Visor, UpperArmL, ForearmL, HandL, UpperArmR, ForearmR, HandR,
    ThighL, ShinL, BootL, ThighR, ShinR, BootR, Rifle, Magazine, PartCount
  };
  /// The child names under "Body" that carry each part's MeshRenderer.
  static const char* PartName(Part part);

  void Start() override;
  void LateUpdate() override;

  /// Advances the pose by `dt` seconds of game time and writes it to the drawn parts at once.
  /// Tests call it to step a pose on its own; LateUpdate advances the same way and leaves the
  /// writing to the next look.
  void Advance(float dt);
  void WriteDrawnState() override;

  /// Where the drawn rifle's barrel ends, in world space (tracers and flashes start there).
  Vec3 MuzzlePoint() const;
  /// The direction the drawn rifle points, world space.
  Vec3 MuzzleForward() const;

  /// The part's pose relative to the model (the object this component sits on): where its centre
  /// is and how it is turned. Reads what the last Advance wrote.
  Vec3 PartPosition(Part part) const;
  Quat PartRotation(Part part) const;
  MeshRenderer* PartRenderer(Part part) const;

  /// How far the body has fallen, 0 standing to 1 lying.
  float fallen() const { return fallen_; }

  const char* TypeName() const override { return "SoldierPose"; }

 private:
  struct Joint {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float length = 0;  // a stretched limb's drawn length; 0 keeps the template's size
  };
  void Bind();
  /// What carries over from step to step: clocks, blend weights, shots seen, the fall.
  void Track(float dt);
  /// The parts' poses from what Track keeps.
  void Pose();
  void Write();
  /// Poses and writes the parts if a step came since they were last written.
  void Settle() const;

  bool bound_ = false;
  bool stale_ = false;  // a step came since the parts were last written
  bool dead_ = false;   // as the last step saw it
  std::array<Ref<MeshRenderer>, PartCount> parts_{};
  std::array<Joint, PartCount> pose_{};
  Ref<Animator> animator_;
  Ref<NpcGun> gun_;
  Ref<NpcHealth> health_;

  // blend weights of idle, walk, run, shoot, reload, dead
  std::array<float, 6> weight_{1, 0, 0, 0, 0, 0};
  float clock_ = 0;
  float gaitPhase_ = 0;
  int shotsSeen_ = 0;
  int attacksSeen_ = 0;
  float sinceShot_ = 100;
  float sinceAim_ = 100;
  Joint muzzle_;  // model space

  // the fall
  bool falling_ = false;
  float fallClock_ = 0;
  float fallen_ = 0;
  Mat4 deathWorld_{1.0f};
  Vec3 fallAxis_{1, 0, 0};
  Vec3 feet_{0.0f};
  Mat4 fallLocal_{1.0f};
};
