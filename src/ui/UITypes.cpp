/*
 * Gives the name tables of the UI enums, one overload per enum: the argument's value is ignored
 * and only its type picks the table. The entries stand in the order of the enum values, which
 * start at 0 without gaps, so entry i names value i.
 */
#include "ui/UITypes.h"

namespace game {

std::span<const engine::EnumEntry<UIScreenType>> EnumValueNames(UIScreenType) {
  // Static storage keeps the array alive after the return; the span only points into it and owns
  // nothing.
  static constexpr engine::EnumEntry<UIScreenType> e[] = {{"Start", UIScreenType::Start},
                                                          {"Game", UIScreenType::Game},
                                                          {"Win", UIScreenType::Win},
                                                          {"Loose", UIScreenType::Loose}};
  return e;
}

std::span<const engine::EnumEntry<UIGameMessageType>> EnumValueNames(UIGameMessageType) {
  static constexpr engine::EnumEntry<UIGameMessageType> e[] = {
      {"Type1", UIGameMessageType::Type1}, {"Type2", UIGameMessageType::Type2}, {"Type3", UIGameMessageType::Type3},
      {"Type4", UIGameMessageType::Type4}, {"Type5", UIGameMessageType::Type5},
      {"Headshot", UIGameMessageType::Headshot}};
  return e;
}

std::span<const engine::EnumEntry<LevelProgressNodeType>> EnumValueNames(LevelProgressNodeType) {
  static constexpr engine::EnumEntry<LevelProgressNodeType> e[] = {{"Complete", LevelProgressNodeType::Complete},
                                                                   {"Active", LevelProgressNodeType::Active},
                                                                   {"Closed", LevelProgressNodeType::Closed}};
  return e;
}

}  // namespace game
