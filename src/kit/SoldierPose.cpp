#include "kit/SoldierPose.h"

#include <algorithm>
#include <cmath>

#include "kit/NpcGun.h"
#include "kit/NpcHealth.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/ComponentRegistry.h"

SK_COMPONENT(SoldierPose, "SoldierPose") {
  f.Field("blendTime", &SoldierPose::blendTime);
  f.Field("fallTime", &SoldierPose::fallTime);
  f.Field("aimHoldTime", &SoldierPose::aimHoldTime);
  f.Field("walkRate", &SoldierPose::walkRate);
  f.Field("runRate", &SoldierPose::runRate);
}

namespace {
constexpr float kTau = 6.2831853f;

// The body's measures, metres, in the model's space: +Y up, +Z the way the soldier faces, the
// model's origin 0.9 above the ground (where the navigation agent carries it).
constexpr float kGround = -0.9f;
constexpr float kHipHeight = -0.04f;
constexpr float kThigh = 0.42f, kShin = 0.37f;
constexpr float kUpperArm = 0.29f, kForearm = 0.27f;
constexpr float kJointOverlap = 0.07f;
const Vec3 kHipJoint{0.1f, -0.03f, 0};      // from the hips, right leg (the left is mirrored)
const Vec3 kShoulder{0.27f, 0.5f, -0.01f};  // from the hips along the torso, right arm
// On the rifle (its length along +Z, centred): where the hands hold it, the barrel's end.
const Vec3 kRightGrip{0.0f, -0.06f, -0.13f};
const Vec3 kLeftGrip{0.0f, -0.045f, 0.16f};
const Vec3 kMagazineGrip{0.0f, -0.13f, 0.02f};
const Vec3 kMuzzle{0.0f, 0.01f, 0.39f};

// How each state holds the body. Angles in degrees; a positive pitch tips forward (for a leg:
// swings it back), a positive yaw turns right.
struct Stance {
  float lean;        // torso pitch
  float gait;        // thigh swing either side
  float knee;        // knee bend in the swing
  float crouch;      // knee bend standing
  float stagger;     // left leg forward, right leg back
  float spread;      // legs apart
  Vec3 rifle;        // rifle centre, torso space
  Vec3 rifleTurn;    // rifle turn, torso space
  float leftToMag;   // 1: the left hand works the magazine instead of the fore-grip
};

enum State { kIdle, kWalk, kRun, kShoot, kReload, kDead, kStateCount };

constexpr Stance kStances[kStateCount] = {
    // lean gait knee crouch stagger spread   rifle                 rifleTurn            mag
    {2, 0, 0, 4, 0, 3, {0.06f, 0.31f, 0.27f}, {30, -22, 0}, 0},        // idle: low ready
    {5, 24, 35, 6, 0, 1.5f, {0.06f, 0.32f, 0.27f}, {27, -22, 0}, 0},   // walking
    {14, 40, 70, 8, 0, 1, {0.03f, 0.38f, 0.24f}, {38, -38, -12}, 0},   // running: rifle across the chest
    {4, 0, 0, 14, 11, 4, {0.14f, 0.56f, 0.33f}, {0, -3, 0}, 0},        // shooting: at the shoulder
    {7, 0, 0, 8, 5, 3, {0.04f, 0.2f, 0.28f}, {42, -25, 55}, 1},        // reloading: lowered and tipped
    {0, 0, 0, 6, 0, 5, {0.02f, 0.24f, 0.2f}, {70, -10, 80}, 0},        // dead: slack
};

/// The stance the blend weights make, and the weights normalised by `total`.
Stance Blend(const std::array<float, kStateCount>& weight, float total) {
  Stance st{};
  for (int s = 0; s < kStateCount; ++s) {
    const float w = weight[static_cast<size_t>(s)] / total;
    if (w <= 0) continue;
    const Stance& k = kStances[s];
    st.lean += k.lean * w;
    st.gait += k.gait * w;
    st.knee += k.knee * w;
    st.crouch += k.crouch * w;
    st.stagger += k.stagger * w;
    st.spread += k.spread * w;
    st.rifle += k.rifle * w;
    st.rifleTurn += k.rifleTurn * w;
    st.leftToMag += k.leftToMag * w;
  }
  return st;
}

float Total(const std::array<float, kStateCount>& weight) {
  float total = 0;
  for (float w : weight) total += w;
  return total;
}

Quat FromTo(Vec3 a, Vec3 b) {
  const float d = glm::dot(a, b);
  if (d < -0.9999f) return Math::AngleAxis(180, std::abs(a.x) < 0.9f ? Math::Right : Math::Up);
  const Vec3 c = glm::cross(a, b);
  return glm::normalize(Quat(1 + d, c.x, c.y, c.z));
}

/// Elbow (or knee) of a two-part limb from `root` reaching for `goal`, bending towards `pole`.
/// An arm too short for the goal points straight at it.
Vec3 Bend(Vec3 root, Vec3 goal, float a, float b, Vec3 pole) {
  Vec3 d = goal - root;
  const float length = Math::Magnitude(d);
  if (length < 1e-4f) return root + Math::Normalized(pole) * a;
  d /= length;
  if (length >= a + b) return root + d * (a * length / (a + b));
  const float along = (a * a + length * length - b * b) / (2 * length);
  const float side = std::sqrt(std::max(0.0f, a * a - along * along));
  Vec3 p = pole - d * glm::dot(pole, d);
  p = Math::Magnitude(p) > 1e-4f ? Math::Normalized(p) : Math::Up;
  return root + d * along + p * side;
}

}  // namespace

const char* SoldierPose::PartName(Part part) {
  static const char* const names[PartCount] = {
      "Torso", "Head", "Helmet", "Visor", "UpperArmL", "ForearmL", "HandL", "UpperArmR", "ForearmR",
      "HandR", "ThighL", "ShinL", "BootL", "ThighR", "ShinR", "BootR", "Rifle", "Magazine"};
  return part >= 0 && part < PartCount ? names[part] : "";
}

void SoldierPose::Start() { Bind(); }

void SoldierPose::Bind() {
  if (bound_) return;
  bound_ = true;
  SceneObject* self = gameObject();
  animator_ = self->GetComponent<Animator>();
  gun_ = self->GetComponentInParent<NpcGun>(true);
  health_ = self->GetComponentInParent<NpcHealth>(true);
  Transform* body = transform()->Find("Body");
  if (!body) {
    Log::Warning("SoldierPose on \"" + self->name + "\" has no child named \"Body\"; the soldier is drawn unposed.");
    return;
  }
  for (int p = 0; p < PartCount; ++p)
    if (Transform* t = body->Find(PartName(static_cast<Part>(p)))) parts_[static_cast<size_t>(p)] = t->gameObject()->GetComponent<MeshRenderer>();
}

void SoldierPose::LateUpdate() {
  Bind();
  Track(std::max(0.0f, Time::deltaTime()));
  if (stale_) return;
  stale_ = true;
  DrawnState::MarkStale(this, this);
}

void SoldierPose::Advance(float dt) {
  Bind();
  Track(std::max(0.0f, dt));
  stale_ = true;
  Settle();
}

void SoldierPose::WriteDrawnState() { Settle(); }

void SoldierPose::Settle() const {
  if (!stale_) return;
  auto* self = const_cast<SoldierPose*>(this);
  self->Pose();
  self->Write();
  self->stale_ = false;
}

void SoldierPose::Track(float dt) {
  static_assert(std::tuple_size_v<decltype(weight_)> == kStateCount, "one blend weight per state");
  clock_ += dt;
  const Animator* animator = animator_.Get();
  const NpcHealth* health = health_.Get();
  const bool dead = health && health->dead();
  dead_ = dead;

  // What the soldier is doing; the rifle stays up a moment after a shot so a burst does not bob.
  int state = animator ? animator->GetInteger("AnimState") : 0;
  if (state < kIdle || state > kReload) state = kIdle;
  sinceShot_ += dt;
  sinceAim_ += dt;
  if (const NpcGun* gun = gun_.Get(); gun && gun->shotsFired != shotsSeen_) {
    shotsSeen_ = gun->shotsFired;
    sinceShot_ = 0;
    sinceAim_ = 0;
  }
  if (animator) {
    const int attacks = animator->TriggerCount("Attack");
    if (attacks != attacksSeen_) {
      attacksSeen_ = attacks;
      sinceAim_ = 0;
    }
  }
  if (state == kShoot) sinceAim_ = 0;
  if (state == kIdle && sinceAim_ < aimHoldTime) state = kShoot;
  if (dead) state = kDead;

  // Blend towards the state's stance over blendTime.
  const float step = blendTime > 0 ? dt / blendTime : 1.0f;
  float total = 0;
  for (int s = 0; s < kStateCount; ++s) {
    float& w = weight_[static_cast<size_t>(s)];
    w = Math::MoveTowards(w, s == state ? 1.0f : 0.0f, step);
    total += w;
  }
  if (total <= 0) {
    weight_.fill(0);
    weight_[static_cast<size_t>(state)] = total = 1;
  }
  {
    const float wWalk = weight_[kWalk] / total, wRun = weight_[kRun] / total;
    if (!dead) gaitPhase_ = std::fmod(gaitPhase_ + kTau * (walkRate * wWalk + runRate * wRun) * dt, kTau);
  }

  // The fall: the whole body tips over its feet, away from the killing shot, and lies on its back
  // or side. It ignores how the soldier's own transform moves once dead, so it always ends on the
  // ground where the soldier stood. Kept up here, not when drawn, since it reads where the
  // soldier is at this step.
  if (dead) {
    const Mat4& modelWorld = transform()->LocalToWorld();
    if (!falling_) {
      falling_ = true;
      deathWorld_ = modelWorld;
      feet_ = Vec3(modelWorld * Vec4(0, kGround, 0, 1));
      Vec3 away = health->killingHit().direction;
      away.y = 0;
      if (Math::Magnitude(away) < 1e-4f) {
        away = -Vec3(modelWorld * Vec4(0, 0, 1, 0));
        away.y = 0;
      }
      away = Math::Magnitude(away) > 1e-4f ? Math::Normalized(away) : -Math::Forward;
      fallAxis_ = glm::cross(Math::Up, away);
    }
    fallClock_ += dt;
    const float k = fallTime > 0 ? Math::Clamp01(fallClock_ / fallTime) : 1.0f;
    fallen_ = k;
    const float tip = k * k;  // slow to start, fast at the end, like a body going over
    const Mat4 world = glm::translate(Mat4(1), feet_ + Math::Up * (0.15f * tip)) *
                       glm::mat4_cast(Math::AngleAxis(88.0f * tip, fallAxis_)) *
                       glm::translate(Mat4(1), -feet_) * deathWorld_;
    fallLocal_ = glm::inverse(modelWorld) * world;
  }
}

void SoldierPose::Pose() {
  // Everything here follows from what Track keeps: the same numbers whenever it runs.
  const bool dead = dead_;
  const float total = Total(weight_);
  const Stance st = Blend(weight_, total);
  const float wWalk = weight_[kWalk] / total, wRun = weight_[kRun] / total;
  const float swing = std::sin(gaitPhase_);
  const float swingCos = std::cos(gaitPhase_);
  const float breathe = dead ? 0.0f : std::sin(clock_ * kTau * 0.28f);

  // The rifle's kick: back and up, gone in about 0.12 s.
  const float kickT = sinceShot_ / 0.12f;
  const float kick = kickT < 1 ? (1 - kickT) * (1 - kickT) : 0.0f;

  // Legs first: the hips drop as much as the swinging legs shorten, so the feet stay down.
  const float thighL = -st.gait * swing - st.stagger - st.crouch * 0.5f;
  const float thighR = st.gait * swing + st.stagger * 0.7f - st.crouch * 0.5f;
  const float kneeL = st.crouch + st.knee * std::max(0.0f, swingCos);
  const float kneeR = st.crouch + st.knee * std::max(0.0f, -swingCos);
  const float reach = std::max(std::cos(thighL * Math::Deg2Rad) * kThigh + std::cos((thighL + kneeL) * Math::Deg2Rad) * kShin,
                               std::cos(thighR * Math::Deg2Rad) * kThigh + std::cos((thighR + kneeR) * Math::Deg2Rad) * kShin);
  const float hipsY = kHipHeight - ((kThigh + kShin) - reach) * 0.9f;
  const Vec3 hips{0, hipsY, 0};

  auto leg = [&](float side, float thigh, float knee, Part thighPart, Part shinPart, Part bootPart) {
    const Vec3 joint = hips + Vec3(kHipJoint.x * side, kHipJoint.y, kHipJoint.z);
    const Quat thighTurn = Math::Euler(thigh, 0, st.spread * side);
    const Quat shinTurn = thighTurn * Math::Euler(knee, 0, 0);  // the foot goes back at the knee
    const Vec3 kneePos = joint + thighTurn * Vec3(0, -kThigh, 0);
    const Vec3 ankle = kneePos + shinTurn * Vec3(0, -kShin, 0);
    pose_[thighPart] = {(joint + kneePos) * 0.5f, thighTurn};
    pose_[shinPart] = {(kneePos + ankle) * 0.5f, shinTurn};
    pose_[bootPart] = {ankle + shinTurn * Vec3(0, -0.035f, 0.05f), shinTurn};
  };
  leg(-1, thighL, kneeL, ThighL, ShinL, BootL);
  leg(1, thighR, kneeR, ThighR, ShinR, BootR);

  // The torso leans from the hips, sways a little with the steps and breathes when still.
  const float twist = 4 * swing * (wWalk + wRun);
  const Quat torsoTurn = Math::Euler(st.lean + breathe * 1.2f - kick * 2.0f, twist, -2.5f * swing * wWalk);
  auto onTorso = [&](Vec3 p) { return hips + torsoTurn * p; };
  pose_[Torso] = {onTorso({0, 0.3f, 0}), torsoTurn};
  const Quat headTurn = torsoTurn * Math::Euler(-st.lean * 0.7f, -twist, 0);
  const Vec3 head = onTorso({0, 0.76f, 0.01f});
  pose_[Head] = {head, headTurn};
  pose_[Helmet] = {head + headTurn * Vec3(0, 0.065f, -0.01f), headTurn};
  pose_[Visor] = {head + headTurn * Vec3(0, 0.005f, 0.128f), headTurn};

  // The rifle, then the arms reaching for it.
  Vec3 riflePos = st.rifle + Vec3(0, 0.012f * std::sin(gaitPhase_ * 2) * (wWalk + wRun) + 0.005f * breathe, -0.05f * kick);
  const Vec3 rifleEuler = st.rifleTurn + Vec3(-8.0f * kick, 0, 0);
  const Quat rifleTurn = torsoTurn * Math::Euler(rifleEuler);
  const Vec3 rifle = onTorso(riflePos);
  pose_[Rifle] = {rifle, rifleTurn};
  pose_[Magazine] = {rifle + rifleTurn * Vec3(0, -0.1f, 0.02f), rifleTurn * Math::Euler(-12, 0, 0)};
  muzzle_ = {rifle + rifleTurn * kMuzzle, rifleTurn};

  const Vec3 magWork = kMagazineGrip + Vec3(0, -0.03f * (0.5f + 0.5f * std::sin(clock_ * kTau * 1.6f)), 0);
  const Vec3 leftGrip = kLeftGrip + (magWork - kLeftGrip) * st.leftToMag;
  auto arm = [&](float side, Vec3 grip, Part upperPart, Part forePart, Part handPart) {
    const Vec3 shoulder = onTorso(Vec3(kShoulder.x * side, kShoulder.y, kShoulder.z));
    const Vec3 hand = rifle + rifleTurn * grip;
    const Vec3 pole = torsoTurn * Vec3(0.7f * side, -1.0f, -0.35f);
    const Vec3 elbow = Bend(shoulder, hand, kUpperArm, kForearm, pole);
    // Each part runs a little past its joints, so a bent elbow shows no gap.
    pose_[upperPart] = {(shoulder + elbow) * 0.5f, FromTo(Math::Up, Math::Normalized(elbow - shoulder)),
                        Math::Distance(shoulder, elbow) + kJointOverlap};
    pose_[forePart] = {(elbow + hand) * 0.5f, FromTo(Math::Up, Math::Normalized(hand - elbow)),
                       Math::Distance(elbow, hand) + kJointOverlap};
    pose_[handPart] = {hand, rifleTurn, 0};
  };
  arm(-1, leftGrip, UpperArmL, ForearmL, HandL);
  arm(1, kRightGrip, UpperArmR, ForearmR, HandR);
}

void SoldierPose::Write() {
  for (int p = 0; p < PartCount; ++p) {
    MeshRenderer* m = parts_[static_cast<size_t>(p)].Get();
    if (!m) continue;
    const Joint& j = pose_[static_cast<size_t>(p)];
    // The part's own object sits at the body's origin, so the renderer's offset is the pose.
    if (falling_) {
      const Mat4 local = fallLocal_ * glm::translate(Mat4(1), j.position) * glm::mat4_cast(j.rotation);
      m->offset = Vec3(local[3]);
      m->rotation = glm::normalize(glm::quat_cast(glm::mat3(local)));
    } else {
      m->offset = j.position;
      m->rotation = j.rotation;
    }
    // Limbs reaching further than their length stretch rather than leave a gap at the hand.
    if (j.length > 0) m->size.y = j.length;
  }
}

Vec3 SoldierPose::PartPosition(Part part) const {
  Settle();
  return pose_[static_cast<size_t>(part)].position;
}
Quat SoldierPose::PartRotation(Part part) const {
  Settle();
  return pose_[static_cast<size_t>(part)].rotation;
}
MeshRenderer* SoldierPose::PartRenderer(Part part) const {
  Settle();
  return parts_[static_cast<size_t>(part)].Get();
}

Vec3 SoldierPose::MuzzlePoint() const {
  Settle();
  const Mat4 local = falling_ ? fallLocal_ : Mat4(1);
  return Vec3(transform()->LocalToWorld() * local * Vec4(muzzle_.position, 1));
}

Vec3 SoldierPose::MuzzleForward() const {
  Settle();
  const Mat4 local = falling_ ? fallLocal_ : Mat4(1);
  return Math::Normalized(Vec3(transform()->LocalToWorld() * local * Vec4(muzzle_.rotation * Math::Forward, 0)));
}
