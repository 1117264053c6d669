// The Animator's state machine: transitions on bools, triggers, numbers and exit times,
// Any-state transitions, Play, cross-fades, layers and events.
#include "anim/AnimTestWorld.h"

namespace animtest {
namespace {

// Idle holds x = 0, Run x = 10 (and turns 90 degrees), Jump is a 0.5 s one-shot with x = 20.
constexpr const char* kLocomotion = R"({
  "parameters": [
    { "name": "Run", "type": "bool" },
    { "name": "Jump", "type": "trigger" },
    { "name": "Hit", "type": "trigger" },
    { "name": "Speed", "type": "float", "default": 0.5 },
    { "name": "Lives", "type": "int", "default": 3 },
    { "name": "Dead", "type": "bool" } ],
  "layers": [ {
    "name": "Base",
    "states": [ { "name": "Idle", "clip": "idle" }, { "name": "Run", "clip": "run" },
                { "name": "Jump", "clip": "jump" }, { "name": "Stagger", "clip": "idle" },
                { "name": "Sprint", "clip": "run", "speed": 2 }, { "name": "Dead" } ],
    "defaultState": "Idle",
    "transitions": [
      { "from": "Idle", "to": "Run", "conditions": [ { "parameter": "Run", "mode": "if" } ] },
      { "from": "Run", "to": "Idle", "conditions": [ { "parameter": "Run", "mode": "ifNot" } ] },
      { "from": "Run", "to": "Stagger", "conditions": [ { "parameter": "Hit", "mode": "if" } ] },
      { "from": "Run", "to": "Sprint", "conditions": [ { "parameter": "Speed", "mode": "greater", "value": 2 } ] },
      { "from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1 },
      { "from": "Stagger", "to": "Idle", "hasExitTime": true, "exitTime": 0.5,
        "conditions": [ { "parameter": "Run", "mode": "ifNot" } ] },
      { "from": "Any", "to": "Jump", "conditions": [ { "parameter": "Jump", "mode": "if" } ] },
      { "from": "Any", "to": "Dead", "conditions": [ { "parameter": "Lives", "mode": "equals", "value": 0 } ] } ] } ] })";

// Sets up one object, Hero, that plays the locomotion controller above. The clips hold a fixed x
// per state (0, 10 or 20), so X() shows which clip was posed, while State() reports what the state
// machine believes. Each test starts one frame in, in Idle at 0.1 s.
class AnimatorTest : public AnimTest {
 protected:
  // The clips have to be written before Controller is called, because it loads the controller at
  // once and the states name their clips.
  void SetUp() override {
    AnimTest::SetUp();
    Clip("idle", HoldX(0));
    // A curve with a single key holds its value for the whole clip. The Step event sits mid-clip,
    // away from the loop point, so that passes can be counted without doubt about the edge.
    Clip("run", R"({ "length": 1, "loop": true, "curves": [
      { "property": "localPosition", "keys": [ [0, 10, 0, 0] ] },
      { "property": "localRotation", "keys": [ [0, 0, 90, 0] ] } ],
      "events": [ { "time": 0.5, "function": "Step" } ] })");
    // Does not loop and is 0.5 s long, so one frame is 0.2 of normalized time. Its events lie at
    // both ends to check that entering and finishing the state each count.
    Clip("jump", R"({ "length": 0.5, "curves": [ { "property": "localPosition", "keys": [ [0, 20, 0, 0] ] } ],
      "events": [ { "time": 0, "function": "TakeOff" }, { "time": 0.5, "function": "Land" } ] })");
    animator = MakeAnimator("Hero", Controller("locomotion", kLocomotion));
    Frames(1);
  }
  // Looks at the default layer and copies the name, so the result stays valid after the animator
  // moves on.
  std::string State() const { return std::string(animator->GetCurrentState().name); }
  float X() const { return animator->transform().localPosition().x; }

  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, BoolTransitionsBothWaysAndPosesTheState) {
  EXPECT_EQ(State(), "Idle");
  // SetUp ran one frame: 0.1 s of a 1 s clip.
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.1f, 1e-5);
  animator->SetBool("Run", true);
  EXPECT_TRUE(animator->GetBool("Run"));
  // One frame is enough to take the transition and to show the new state's pose, as the x check
  // below confirms.
  Frames(1);
  EXPECT_TRUE(animator->IsInState("Run"));
  EXPECT_FLOAT_EQ(X(), 10);
  Frames(3);
  EXPECT_EQ(State(), "Run") << "a bool holds; no way back while it is set";
  animator->SetBool("Run", false);
  Frames(1);
  EXPECT_EQ(State(), "Idle");
  EXPECT_FLOAT_EQ(X(), 0);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatUsesIt) {
  // Hit is only used from Run: set in Idle it stays set, and fires once in Run.
  animator->SetTrigger("Hit");
  // In Idle no transition reads Hit, so the trigger has to survive these frames unused.
  Frames(3);
  EXPECT_EQ(State(), "Idle");
  EXPECT_TRUE(animator->GetBool("Hit"));
  animator->SetBool("Run", true);
  // Idle to Run uses up this frame although Hit is already set; Run to Stagger follows in the next
  // one. The two checks would fail if transitions were chained within a frame.
  Frames(1);
  EXPECT_EQ(State(), "Run");
  Frames(1);
  EXPECT_EQ(State(), "Stagger");
  EXPECT_FALSE(animator->GetBool("Hit")) << "consumed";
  // Run is still set, so nothing but a leftover Hit could move the animator out of this state.
  animator->Play("Run");
  Frames(3);
  EXPECT_EQ(State(), "Run") << "a consumed trigger fires nothing more";

  animator->SetTrigger("Hit");
  // Set and reset with no frame in between, so the state machine must not notice the trigger.
  animator->ResetTrigger("Hit");
  Frames(2);
  EXPECT_EQ(State(), "Run");
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButDoNotRestartTheirTarget) {
  struct Case {
    const char* from;
    bool run;  // keeps the state from leaving on its own
  };
  // Idle needs Run off, since it would otherwise go to Run. Run and Stagger need it on, since both
  // lead back to Idle when it is off.
  for (auto [from, run] : {Case{"Idle", false}, Case{"Run", true}, Case{"Stagger", true}}) {
    animator->SetBool("Run", run);
    animator->Play(from);
    // A frame without the trigger first proves that the state holds by itself, so the later change
    // can come only from Jump.
    Frames(1);
    ASSERT_EQ(State(), from);
    animator->SetTrigger("Jump");
    Frames(1);
    EXPECT_EQ(State(), "Jump") << "from " << from;
    EXPECT_FLOAT_EQ(X(), 20);
    EXPECT_FALSE(animator->GetBool("Jump"));
  }
  // Any-state transitions come first: Jump beats Run -> Idle even though both hold.
  animator->Play("Run");
  // Run off and Jump set are both seen in the same frame, so the order in which transitions are
  // tried decides the outcome.
  animator->SetBool("Run", false);
  animator->SetTrigger("Jump");
  Frames(1);
  EXPECT_EQ(State(), "Jump");

  // Lives stays 0, so the Any transition to Dead holds in each later frame too. Dead has no clip,
  // yet its time runs as if it were 1 s long: entered at 0, it reaches 0.4 after four more frames,
  // which a restart would have reset.
  animator->SetInteger("Lives", 0);
  Frames(1);
  EXPECT_EQ(State(), "Dead");
  Frames(4);
  EXPECT_EQ(State(), "Dead");
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.4f, 1e-5) << "not restarted while the condition holds";
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheStateToPlayThrough) {
  animator->SetTrigger("Jump");
  Frames(1);  // Jump at 0 s of 0.5
  Frames(4);
  EXPECT_EQ(State(), "Jump");
  // Four frames after entry make 0.4 s, and 0.4 / 0.5 is 0.8.
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.8f, 1e-5);
  // This frame brings the clip to 0.5 s, its full length, and the exit is taken in the same frame.
  Frames(1);
  EXPECT_EQ(State(), "Idle") << "left at normalized time 1";

  // With a condition as well: Stagger leaves after half of it only once Run is off.
  animator->SetBool("Run", true);
  // Play is called right after Run is set, with no frame between, so Idle's own transition to Run
  // gets no chance to fire.
  animator->Play("Stagger");
  Frames(8);  // 0.8 of a looping 1 s clip: past the exit time, but Run is on
  EXPECT_EQ(State(), "Stagger");
  animator->SetBool("Run", false);
  Frames(1);  // 0.9: still in the part of the pass after the exit time
  EXPECT_EQ(State(), "Idle");

  // Run is still off from above, so this time the condition holds from the start and the exit time
  // alone holds Stagger back.
  animator->Play("Stagger");
  Frames(3);  // 0.3 of the pass, conditions hold, exit time not reached
  EXPECT_EQ(State(), "Stagger");
  // Time reaches 0.5, the exit time itself, which is already enough to leave.
  Frames(2);
  EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, FloatAndStateSpeedDriveSprint) {
  animator->SetBool("Run", true);
  Frames(1);
  // Looked up once and reused for the calls below in place of the name.
  Animator::ParameterId speed = animator->FindParameter("Speed");
  ASSERT_TRUE(speed.valid());
  EXPECT_FLOAT_EQ(animator->GetFloat(speed), 0.5f) << "the default from the file";
  // Exactly the threshold of 2, so the condition must not hold.
  animator->SetFloat(speed, 2);
  Frames(1);
  EXPECT_EQ(State(), "Run") << "greater is strict";
  animator->SetFloat(speed, 2.5f);
  // The first frame enters Sprint at time 0; the other two add 0.1 s each at double speed, which
  // gives 0.4.
  Frames(3);
  EXPECT_EQ(State(), "Sprint");
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.4f, 1e-5) << "state speed 2";
  animator->speed = 0.5f;
  // State speed 2 times animator speed 0.5 is normal speed, so two frames add 0.2 to the 0.4
  // already played.
  Frames(2);
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.6f, 1e-5) << "animator speed multiplies";
}

TEST_F(AnimatorTest, PlayRestartsAtTheGivenTimeEvenInTheSameState) {
  animator->SetBool("Run", true);  // nothing leaves Run on its own
  // The arguments are the state, the layer and the normalized start time. The checks right after
  // it run no frame, so Play has to take effect at once.
  animator->Play("Run", 0, 0.5f);
  EXPECT_EQ(State(), "Run");
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.5f, 1e-6);
  Frames(2);
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0.7f, 1e-5);
  animator->Play("Run");
  EXPECT_NEAR(animator->GetCurrentState().normalizedTime, 0, 1e-6);
  // Drops whatever was recorded so far, so the list below holds just the restarted pass.
  TakeEvents();
  Frames(5);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:Step"})) << "the restarted pass passes its event again";

  // Half of 0.5 s is 0.25 s. Three frames bring it to 0.55 s, past Land, and in that last frame
  // the exit transition leads to Idle.
  animator->Play("Jump", 0, 0.5f);  // half-way: TakeOff at 0 is behind it
  Frames(3);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:Land"}));

  // No frame may be run between here and the state check: Run is still set, so the next frame
  // would take Idle to Run.
  animator->Play("Nowhere");
  animator->Play("Run", 3);
  EXPECT_EQ(State(), "Idle") << "left by Jump's exit; bad Play calls change nothing";
  EXPECT_TRUE(logs.Contains("has no state \"Nowhere\""));
  EXPECT_TRUE(logs.Contains("has no layer 3"));
}

TEST_F(AnimatorTest, EventsFireOncePerPassAndAgainEachLoop) {
  animator->SetBool("Run", true);
  TakeEvents();
  Frames(1);  // Run at 0
  Frames(4);  // 0.4
  EXPECT_TRUE(TakeEvents().empty());
  Frames(1);  // 0.5
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:Step"}));
  // From 0.5 s to 1.4 s the clip crosses its loop point but not the event, so wrapping round must
  // not fire it.
  Frames(9);  // 1.4
  EXPECT_TRUE(TakeEvents().empty());
  Frames(1);  // 1.5: the next loop
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:Step"}));

  // A one-shot passes each of its events once, the one at its start included.
  animator->SetTrigger("Jump");
  Frames(1);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:TakeOff"}));
  // The fifth frame reaches 0.5 s, where the clip ends and the exit to Idle is due as well; Land
  // must still be delivered.
  Frames(5);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:Land"}));

  // A long frame passes each loop's event.
  animator->Play("Run");
  // The steps end at 0.33, 0.67, 1.0, 1.33 and 1.67 s. None lands on an event time: the second
  // step jumps over 0.5 and the fifth over 1.5, so each gives one Step.
  world.Step(1.0 / 3);
  world.Step(1.0 / 3);
  world.Step(1.0 / 3);
  world.Step(1.0 / 3);
  world.Step(1.0 / 3);  // 1.67 s of Run
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:Step", "Hero:Step"}));
}

TEST_F(AnimatorTest, EventsReachEveryComponentOfTheObject) {
  auto* second = animator->gameObject().AddComponent<EventLog>();
  std::vector<std::string> secondEvents;
  // The list is local to this test, so no event may be sent to this component once the test body
  // has ended.
  second->out = &secondEvents;
  animator->Play("Jump");
  Frames(1);
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Hero:TakeOff"}));
  EXPECT_EQ(secondEvents, (std::vector<std::string>{"Hero:TakeOff"}));
}

TEST_F(AnimatorTest, UnknownNamesWarnOncePerNameAndChangeNothing) {
  // Messages are counted from here, so lines logged earlier do not matter.
  size_t before = logs.lines.size();
  for (int i = 0; i < 3; ++i) {
    animator->SetBool("Rnu", true);
    animator->SetTrigger("Rnu");
    EXPECT_FALSE(animator->GetBool("Rnu"));
    // Run exists but is a bool, so this gets a warning of its own, separate from the one for the
    // unknown name.
    animator->SetFloat("Run", 3);  // the wrong type
    animator->SetBool(Animator::ParameterId{}, true);
    animator->SetBool(animator->FindParameter("Rnu"), true);
  }
  EXPECT_FALSE(animator->FindParameter("Rnu").valid());
  Frames(1);
  EXPECT_EQ(State(), "Idle");
  // Two lines for three rounds: SetBool, SetTrigger and GetBool share one warning for "Rnu", and
  // SetFloat on Run gives the other. The calls with an invalid id add none. As an ASSERT it also
  // guards the indexing below.
  ASSERT_EQ(logs.lines.size() - before, 2u);
  EXPECT_NE(logs.lines[before].find("no parameter \"Rnu\""), std::string::npos);
  EXPECT_NE(logs.lines[before + 1].find("SetFloat on bool parameter \"Run\""), std::string::npos);

  // Without a controller every call is a harmless no-op.
  Animator* bare = MakeAnimator("Bare", nullptr);
  bare->SetBool("Run", true);
  bare->Play("Idle");
  Frames(1);
  EXPECT_TRUE(bare->GetCurrentState().name.empty());
  EXPECT_FALSE(bare->IsInState("Idle"));
}

TEST_F(AnimatorTest, ParameterIdsReachEveryKindOfParameter) {
  const Animator::ParameterId run = animator->FindParameter("Run"), jump = animator->FindParameter("Jump"),
                              speed = animator->FindParameter("Speed"), lives = animator->FindParameter("Lives");
  for (Animator::ParameterId id : {run, jump, speed, lives}) ASSERT_TRUE(id.valid());
  // Ids compare by the parameter they stand for: different parameters differ, and a second lookup
  // gives an equal id.
  EXPECT_FALSE(run == jump);
  EXPECT_EQ(run, animator->FindParameter("Run"));

  animator->SetBool(run, true);
  EXPECT_TRUE(animator->GetBool("Run"));
  EXPECT_TRUE(animator->GetBool(run));
  animator->SetFloat(speed, 1.5f);
  EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 1.5f);
  EXPECT_EQ(animator->GetInteger(lives), 3) << "the default from the file";
  animator->SetInteger(lives, 2);
  EXPECT_EQ(animator->GetInteger("Lives"), 2);
  animator->SetTrigger(jump);
  // Reset before any frame, then set again below, so the Jump that follows comes from the second
  // SetTrigger.
  animator->ResetTrigger(jump);
  EXPECT_FALSE(animator->GetBool(jump));
  animator->SetTrigger(jump);
  Frames(1);
  EXPECT_EQ(State(), "Jump");
  EXPECT_FALSE(animator->GetBool(jump)) << "consumed";

  size_t before = logs.lines.size();
  animator->SetInteger(speed, 4);  // a float
  // There is no conversion between the number types: the read gives 0, not 1 or 4, and the float
  // keeps its 1.5. The set and the get warn separately, which makes the two lines expected below.
  EXPECT_EQ(animator->GetInteger(speed), 0);
  EXPECT_FLOAT_EQ(animator->GetFloat(speed), 1.5f);
  EXPECT_EQ(logs.lines.size() - before, 2u) << "one warning per call kind";
}

TEST_F(AnimatorTest, AnIdFromAnotherControllerIsNeverTakenForItsParameter) {
  // The same place in a different table: a bare index would set Walk.
  auto other = Controller("other", R"({ "parameters": [ { "name": "Walk", "type": "bool" } ],
    "layers": [ { "states": [ { "name": "Stand" } ] } ] })");
  // Keeps the first controller at hand while the animator plays others, so that it can be put back
  // later as the very same object.
  const std::shared_ptr<const AnimatorController> locomotion = animator->controller;
  const Animator::ParameterId run = animator->FindParameter("Run");
  // Secures the premise: asked directly, the two controllers give the same place for Run and Walk,
  // so comparing places alone could not tell them apart.
  ASSERT_EQ(locomotion->FindParameter("Run"), other->FindParameter("Walk"));

  animator->controller = other;
  size_t before = logs.lines.size();
  for (int i = 0; i < 3; ++i) animator->SetBool(run, true);
  // Reading through the foreign id gives false and is the second kind of call that warns, next to
  // the three SetBool calls that share one warning.
  EXPECT_FALSE(animator->GetBool(run));
  EXPECT_FALSE(animator->GetBool("Walk"));
  ASSERT_EQ(logs.lines.size() - before, 2u) << "once per call kind";
  EXPECT_NE(logs.lines[before].find("SetBool with a parameter id found in another controller"), std::string::npos);

  // A copy may differ from its original: it is another controller.
  auto copy = std::make_shared<AnimatorController>(*locomotion);
  // The copy has the same parameters in the same order, yet the id must be refused, because it
  // belongs to the controller object and not to its contents.
  animator->controller = copy;
  animator->SetBool(run, true);
  EXPECT_FALSE(animator->GetBool("Run"));

  animator->controller = locomotion;
  animator->SetBool(run, true);
  EXPECT_TRUE(animator->GetBool("Run")) << "good again with its own controller";
  // A second animator with its own parameter values: the id is tied to the controller, not to the
  // animator that looked it up.
  Animator* twin = MakeAnimator("Twin", locomotion);
  twin->SetBool(run, true);
  EXPECT_TRUE(twin->GetBool("Run")) << "any animator playing the same controller takes it";
}

// Adds nothing to AnimTest; each test here writes its own clips and controller and starts without
// Hero.
class CrossFadeTest : public AnimTest {};

TEST_F(CrossFadeTest, MidwayPoseBlendsBothStates) {
  Clip("stand", R"({ "length": 1, "loop": true, "curves": [
    { "property": "localPosition", "keys": [ [0, 0, 0, 0] ] },
    { "property": "localRotation", "keys": [ [0, 0, 0, 0] ] } ] })");
  Clip("walk", R"({ "length": 1, "loop": true, "curves": [
    { "property": "localPosition", "keys": [ [0, 10, 0, 0] ] },
    { "property": "localRotation", "keys": [ [0, 0, 90, 0] ] } ],
    "events": [ { "time": 0, "function": "Start" } ] })");
  // The fade lasts 0.4 s, which is four frames, so a frame falls exactly on its middle.
  Animator* a = MakeAnimator("Walker", Controller("fade", R"({
    "parameters": [ { "name": "Walk", "type": "bool" } ],
    "layers": [ { "states": [ { "name": "Stand", "clip": "stand" }, { "name": "Walk", "clip": "walk" } ],
      "transitions": [ { "from": "Stand", "to": "Walk", "duration": 0.4,
                         "conditions": [ { "parameter": "Walk", "mode": "if" } ] } ] } ] })"));
  Frames(1);
  a->SetBool("Walk", true);
  Frames(1);  // the fade starts
  EXPECT_TRUE(a->IsInTransition());
  EXPECT_TRUE(a->IsInState("Stand")) << "the source plays until the fade ends";
  EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Walker:Start"})) << "the destination passes its start";
  // 0.2 s of the 0.4 s fade gives equal weights: x is halfway between 0 and 10, and the turn
  // halfway between 0 and 90 degrees.
  Frames(2);  // half-way
  EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-4);
  EXPECT_NEAR(a->transform().localEulerAngles().y, 45, 1e-2);
  // Five frames after the fade began, one more than it lasts. Walk has been running since the
  // first of them, so it stands at 0.5 and not at 0.1.
  Frames(3);
  EXPECT_FALSE(a->IsInTransition());
  EXPECT_TRUE(a->IsInState("Walk"));
  EXPECT_NEAR(a->GetCurrentState().normalizedTime, 0.5f, 1e-4) << "the destination ran during the fade";
  EXPECT_NEAR(a->transform().localPosition().x, 10, 1e-4);
  // The end of the fade must not count as a new entry into Walk, which would send Start a second
  // time.
  EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(CrossFadeTest, LaterLayersOverrideWhatTheyAnimate) {
  Clip("body", R"({ "length": 1, "curves": [
    { "property": "localPosition", "keys": [ [0, 1, 0, 0] ] },
    { "property": "localScale", "keys": [ [0, 2] ] } ] })");
  Clip("wave", R"({ "length": 1, "curves": [ { "property": "localScale", "keys": [ [0, 5] ] } ] })");
  // Top names no default state, so it begins in Rest, the first one listed. Rest has no clip and
  // must leave the scale set by Base alone.
  Animator* a = MakeAnimator("Layered", Controller("layers", R"({ "layers": [
    { "name": "Base", "states": [ { "name": "Body", "clip": "body" } ] },
    { "name": "Top", "states": [ { "name": "Rest" }, { "name": "Wave", "clip": "wave" } ] } ] })"));
  Frames(1);
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 2) << "an empty state poses nothing";
  a->Play("Wave", 1);
  Frames(1);
  // Both layers animate the scale and the later one wins with 5. Wave has no position curve, so x
  // keeps the 1 from Body.
  EXPECT_FLOAT_EQ(a->transform().localScale().x, 5);
  EXPECT_FLOAT_EQ(a->transform().localPosition().x, 1);
  EXPECT_TRUE(a->IsInState("Wave", 1));
  EXPECT_TRUE(a->IsInState("Body", 0));
}

TEST_F(CrossFadeTest, ReenablingRestartsDefaultStatesAndKeepsParameters) {
  Clip("still", HoldX(1));
  Animator* a = MakeAnimator("Door", Controller("door", R"({
    "parameters": [ { "name": "Open", "type": "bool" } ],
    "layers": [ { "states": [ { "name": "Shut", "clip": "still" }, { "name": "Open", "clip": "still" } ],
      "transitions": [ { "from": "Shut", "to": "Open", "hasExitTime": true, "exitTime": 0.5,
                         "conditions": [ { "parameter": "Open", "mode": "if" } ] } ] } ] })"));
  // Set before the first frame, so the condition holds from the start and only the exit time
  // delays the change.
  a->SetBool("Open", true);
  // Shut reaches its exit time of 0.5 on the fifth frame; the sixth is spent in Open.
  Frames(6);
  EXPECT_TRUE(a->IsInState("Open"));
  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);
  // Checked without running a frame, so the reset comes from enabling itself. Open is still set,
  // but the exit time would keep Shut in place for a while anyway.
  EXPECT_TRUE(a->IsInState("Shut"));
  EXPECT_TRUE(a->GetBool("Open"));
}

}  // namespace
}  // namespace animtest
