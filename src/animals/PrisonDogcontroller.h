#pragma once
// A guard dog that runs at the hunter on the navigation mesh and bites in reach, every
// `punchRate` seconds, through an attack collider that it switches on for the bite.
#include "platform/animation/animation.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/physics.h"

class PrisonDogcontroller : public hs::Component {
 public:
  hs::Ref<hs::Animator> animator;  // the three are found when it starts
  hs::Ref<hs::NavMeshAgent> navAgent;
  hs::Ref<hs::AudioSource> audio;
  float distance = 0;
  hs::Ref<hs::SceneObject> Target;  // the hunter
  bool dead = false;
  float navstopdistance = 2;
  bool canPunch = false;
  bool punch = false;
  float punchRate = 1;  // seconds between bites
  float rate = 0;       // time since the last bite
  float YPrevAngle = 0;
  float m_Yaw = 0;
  float max_followdistance = 25;
  hs::Ref<hs::CapsuleCollider> enemycol;  // the bite
  hs::AudioClipRef barksound, runningsound, attacksound;

  void on_start() override;
  void on_frame() override;
  void re_oncollider();
  void re_offcollider();

 private:
  void Chase(hs::NavMeshAgent& agent, hs::SceneObject& target);
  void TurnTowards(hs::SceneObject& target);
  void Attack();
};
