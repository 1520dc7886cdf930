// A small rig written as its YAML source, for the animation tests.
#pragma once

#include <memory>
#include <string>

#include "content/yaml_reader.h"
#include "platform/animation/skeleton_data.h"

namespace yk::anim::testing {

/// Two arms on a body: "run" loops with two step events, "attack" is a one-shot that shows its blade from 0.2 to
/// 0.3 s and raises "hit" at 0.2 s, "idle" breathes. Mixing run into idle takes 0.2 s.
inline constexpr const char* kTestRig = R"(
name: Test
bones:
  root: {}
  body: {parent: root, at: [0, 2]}
  arm: {parent: body, at: [1, 0], length: 1}
slots:
  body: {bone: body, attachment: torso}
  arm: {bone: arm, attachment: hand}
  weapon: {bone: arm}
skins:
  default:
    body: {torso: {size: [1, 2], color: "#3050a0"}}
    arm: {hand: {size: [0.5, 0.5], at: [0.5, 0], color: "#e0c090"}}
    weapon: {blade: {box: [1, 0.2], at: [0.5, 0]}}
  red:
    arm: {hand: {size: [0.6, 0.6], color: "#ff0000"}}
  gloves:
    body: {torso: {size: [1.2, 2]}}
prefix: sk0001_
aliases: {Dash_Loop_Left: run}
mix: {default: 0, pairs: [[run, idle, 0.2]]}
animations:
  idle:
    duration: 1
    bones: {body: {scale: [[0, 1, 1, easeInOutSine], [0.5, 1, 1.05, easeInOutSine], [1, 1, 1]]}}
  run:
    bones: {arm: {rotate: [[0, 0], [0.5, 90], [1, 0]]}}
    events: [[0.25, step, left], [0.75, step, right]]
  attack:
    bones: {arm: {rotate: [[0, 0], [0.4, 180]]}}
    slots: {weapon: {attachment: [[0, null], [0.2, blade], [0.3, null]]}}
    events: [[0.2, hit]]
)";

/// Reads YAML text as the content tool would, from a file of the given name.
inline Data ReadYamlText(const std::string& text, const std::string& name = "Rig/Test.rig.yaml") {
    return content::ReadYamlText(text, name);
}

inline std::shared_ptr<SkeletonData> TestRig() {
    return SkeletonData::Parse(ReadYamlText(kTestRig));
}

}  // namespace yk::anim::testing
