// The renderer drawing real engine state: cameras, meshes, light, fog, sky, particles,
// canvases and the overlay, checked in the picture it leaves.
#include "app/desktop/game_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "app/desktop/screenshot.h"
#include "app/desktop/window_loop.h"
#include "desktop/window_fixture.h"
#include "platform/core/screen.h"
#include "platform/physics/physics.h"
#include "platform/render/mesh_instances.h"
#include "platform/render/model_instance.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace hs::testing {
namespace {

using namespace hs::desktop;

// Puts a single button into the overlay, which is why the scene test expects exactly one overlay
// command.
class PauseButton : public Component {
 public:
  void on_overlay(Overlay& overlay) override { overlay.button({1000, 20, 200, 60}, "PAUSE"); }
};

// Each test builds its scene in a fresh engine, runs it to a given frame count and then looks at
// single pixels of the picture and at the renderer's counters. Colour checks use thresholds
// instead of exact values wherever lighting, filtering or blending may shift them.
class GameRendererTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The base class may have skipped or failed for want of a window; its return does not stop
    // this method, and creating the renderer needs that window.
    if (IsSkipped() || HasFatalFailure()) return;
    engine_ = std::make_unique<Engine>();
    ui_ = &install_ui(*engine_);
    std::string error;
    auto renderer = GameRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    // The engine takes ownership; renderer_ only borrows the object and is valid until the engine
    // is reset.
    renderer_ = &engine_->add_system(std::move(renderer));
  }
  void TearDown() override {
    // Destroys the renderer along with the engine before the base class takes the window down.
    engine_.reset();
    WindowTest::TearDown();
  }

  Camera& camera_at(Vec3 position, Vec3 target) {
    SceneObject& o = engine_->create_object("Main Camera");
    o.set_tag("MainCamera");
    o.transform().set_position(position);
    // Aiming comes after placing, since the direction to the target depends on where the camera
    // stands.
    o.transform().look_at(target);
    return o.add<Camera>();
  }

  // Runs `frames` frames with the overlay drawn and returns the last one's picture.
  Picture run_and_capture(int frames) {
    Picture shot;
    WindowLoopOptions options;
    // The limit is the engine's total frame count, not a number of frames to add. A test that
    // calls this with 1, then 2, then 3 runs one more frame each time. Passing a count already
    // reached would match no frame and return an empty picture.
    options.max_frames = static_cast<std::uint64_t>(frames);
    const WindowLoopHooks hooks{.after_frame = [&] {
      // The overlay is drawn after the frame and before the framebuffer is read; in the other
      // order it would be missing from the picture.
      renderer_->draw_overlay(ui_->overlay());
      if (engine_->time().frame_count == static_cast<std::uint64_t>(frames)) {
        shot = read_framebuffer();
      }
    }};
    run_window_loop(*engine_, *window_, options, hooks);
    return shot;
  }

  // A flat green terrain 2 km a side (64 cells) from `corner`, in light grey fog.
  void green_field_in_fog(Vec3 corner, float fog_density) {
    // 65 height samples a side make 64 cells of 31.25 m each. The fog's 0.8 grey is 204 in the
    // picture, the value the far-ground checks look for.
    SceneObject& ground = engine_->create_object("Terrain");
    ground.transform().set_position(corner);
    ground.add<Terrain>(
        TerrainData::from_function(65, {2000, 0, 2000}, [](float, float) { return 0.0f; }));
    // The terrain takes its colour from the material of this plain renderer on the same object.
    ground.add<Renderer>().material().color = Color(0.2f, 0.8f, 0.2f);
    render_settings().fog = true;
    render_settings().fog_density = fog_density;
    render_settings().fog_color = Color(0.8f, 0.8f, 0.8f);
  }

  // A sun straight overhead and a white floor 40 m a side whose top is at y = 0.
  void sun_over_a_white_floor() {
    SceneObject& sun = engine_->create_object("Sun");
    sun.transform().set_euler_angles({90, 0, 0});
    sun.add<hs::Light>();
    SceneObject& floor = engine_->create_object("Floor");
    floor.transform().set_local_scale({40, 1, 40});
    floor.transform().set_position({0, -0.5f, 0});
    floor.add<MeshRenderer>(PrimitiveMesh::box, Color(1, 1, 1));
  }

  // Projects a world point and reads the pixel there. Nothing checks that the point is in front of
  // the camera, inside the picture or unhidden, so callers must choose points the camera really
  // sees.
  const std::uint8_t* at_world(const Picture& p, const Camera& camera, Vec3 world) {
    const Vec3 s = camera.world_to_screen_point(world);
    return pixel(p, static_cast<int>(s.x), static_cast<int>(s.y));
  }

  // Pixels between black and full red along row `y` from `x0` to `x1`: a polygon's edge
  // drawn at the screen's own size has none, one stretched from fewer pixels has some.
  static int soft_pixels(const Picture& p, int y, int x0, int x1) {
    // Only the red channel is looked at, so the shape and its background must differ fully in red,
    // as white on black does. The margins of 8 keep small rounding differences from counting as
    // soft edges.
    int soft = 0;
    for (int x = x0; x < x1; ++x) soft += pixel(p, x, y)[0] > 8 && pixel(p, x, y)[0] < 247;
    return soft;
  }

  std::unique_ptr<Engine> engine_;
  UiSystem* ui_ = nullptr;
  GameRenderer* renderer_ = nullptr;
};

TEST_F(GameRendererTest, DrawsTheSceneTheCanvasAndTheOverlay) {
  Camera& camera = camera_at({2.5f, 2.5f, -6}, {0, 0.5f, 0});
  SceneObject& sun = engine_->create_object("Sun");
  sun.transform().set_euler_angles({50, 30, 0});
  sun.add<hs::Light>();
  SceneObject& box = engine_->create_object("Box");
  box.transform().set_position({0, 0.5f, 0});
  box.add<MeshRenderer>(PrimitiveMesh::box, Color(0.9f, 0.1f, 0.1f));
  SceneObject& smoke = engine_->create_object("Smoke");
  smoke.transform().set_position({-2, 0.5f, 0});
  ParticleEffect& effect = smoke.add<ParticleEffect>(ParticleKind::smoke);
  effect.loop = true;
  effect.emission_rate = 200;
  effect.size = 0.4f;
  effect.play();
  render_settings().skybox = SkyMaterial{"Sky", Color(0, 0, 1), Color(1, 1, 1), Color(0, 0, 0)};

  SceneObject& canvas = engine_->create_object("Canvas");
  canvas.add<Canvas>();
  SceneObject& bar = engine_->create_object("Bar", &canvas);
  // Anchored to the bottom left corner, the bar covers x from 20 to 220 and, counted from the top
  // of the picture, y from 650 to 700. Half filled, it is green up to x = 120, so the samples at
  // 60 and 180 fall on either side.
  bar.add<UIRect>().place({0, 0}, {20, 20}, {200, 50});
  Image& image = bar.add<Image>();
  image.color = Color(0, 1, 0);
  image.type = ImageType::filled;
  image.set_fill_amount(0.5f);
  SceneObject& title = engine_->create_object("Title", &canvas);
  // Anchored to the top left and moved 20 down, the title covers y from 20 to 100, the band
  // searched below for near-white pixels.
  title.add<UIRect>().place({0, 1}, {20, -20}, {600, 80});
  title.add<Text>("<size=40>HUNT</size> SIX LION").font_size = 24;
  engine_->create_object("Hud").add<PauseButton>();

  // Several frames are run so that the smoke has time to emit particles before they are counted.
  const Picture p = run_and_capture(4);
  ASSERT_FALSE(p.empty());
  // The sample is the middle of the box's front face: the box is centred on z = 0 and one unit
  // deep, so the side towards the camera is at z = -0.5.
  const std::uint8_t* centre = at_world(p, camera, {0, 0.5f, -0.5f});
  EXPECT_GT(centre[0], centre[1] + 40) << "the box is not drawn red";
  const std::uint8_t* sky = pixel(p, 640, 2);
  EXPECT_GT(sky[2], sky[0]) << "the sky is not the sky material's gradient";
  EXPECT_GT(pixel(p, 60, 675)[1], 200) << "the filled half of the bar";
  EXPECT_LT(pixel(p, 180, 675)[1], 200) << "the empty half of the bar";

  int bright = 0;
  for (int y = 20; y < 100; ++y) {
    for (int x = 20; x < 400; ++x) bright += pixel(p, x, y)[0] > 230 && pixel(p, x, y)[2] > 230;
  }
  EXPECT_GT(bright, 100) << "the title text is missing";

  // The counters describe the last frame alone: after four frames the single box still counts as
  // one mesh. The two canvas items are the bar's image and the title's text.
  const RenderStats& stats = renderer_->stats();
  EXPECT_EQ(stats.cameras, 1);
  EXPECT_EQ(stats.meshes, 1);
  EXPECT_GT(stats.particles, 0);
  EXPECT_EQ(stats.ui_items, 2);
  EXPECT_EQ(stats.overlay_commands, 1);
  // The translucent grey button darkens the sky behind it.
  const std::uint8_t* button = pixel(p, 1010, 30);
  // Ten pixels to the left of the button's edge at x = 1000 and on the same row, so the sky's
  // vertical gradient is the same at both samples.
  const std::uint8_t* beside = pixel(p, 990, 30);
  EXPECT_LT(button[2] + 40, beside[2]) << "the overlay button is missing";
}

TEST_F(GameRendererTest, RawImagesShowTheirPictureUprightAndFollowChanges) {
  SceneObject& canvas = engine_->create_object("Canvas");
  canvas.add<Canvas>();
  SceneObject& ad = engine_->create_object("HouseAd", &canvas);
  ad.add<UIRect>().stretch();
  RawImage& image = ad.add<RawImage>();
  // Top row red, bottom row blue, as a downloaded picture decodes.
  auto picture = std::make_shared<Picture>(Picture{1, 2, {255, 0, 0, 255, 0, 0, 255, 255}});
  // The test keeps its own reference to the picture, so that it can change the pixels in place
  // later on.
  image.set_texture(picture);

  Picture p = run_and_capture(1);
  // The image is stretched over the whole canvas, so y = 100 falls in the upper, red half and y =
  // 620 in the lower, blue one.
  EXPECT_GT(pixel(p, 640, 100)[0], 200);
  EXPECT_GT(pixel(p, 640, 620)[2], 200);

  // The lower half of the picture only: the uv rect counts from the bottom.
  image.uv_rect = {0, 0, 1, 0.5f};
  // With only the lower row spread over the screen, the middle is plainly blue; with the whole
  // picture shown, it would sit on the border between red and blue.
  p = run_and_capture(2);
  EXPECT_GT(pixel(p, 640, 360)[2], 200);
  EXPECT_LT(pixel(p, 640, 360)[0], 30);

  picture->rgba = {0, 255, 0, 255, 0, 255, 0, 255};
  // The image still holds the same picture object, so the change of its bytes has to be announced.
  image.mark_texture_changed();
  p = run_and_capture(3);
  EXPECT_GT(pixel(p, 640, 360)[1], 200) << "the changed picture is uploaded again";
}

TEST_F(GameRendererTest, AQuadShowsItsFaceAndHidesItsBack) {
  SceneObject& sign = engine_->create_object("Sign");
  // Unlit, so a dark pixel seen from behind means the face was left out and not merely turned away
  // from a light.
  sign.add<MeshRenderer>(PrimitiveMesh::quad, Color(1, 1, 0)).material().unlit = true;
  Camera& front = camera_at({0, 0, -3}, {0, 0, 0});
  front.clear_flags = CameraClear::solid_color;
  front.background = Color(0, 0, 0);
  Picture p = run_and_capture(1);
  EXPECT_GT(pixel(p, 640, 360)[0], 200) << "seen from the front";

  // Moves the camera to the mirrored place behind the quad and turns it round to face the quad
  // again. The same centre pixel must now show the black background.
  front.object().transform().set_position({0, 0, 3});
  front.object().transform().look_at({0, 0, 0});
  p = run_and_capture(2);
  EXPECT_LT(pixel(p, 640, 360)[0], 30) << "seen from behind";
}

TEST_F(GameRendererTest, LayersAndDepthOnlyCamerasComposeTheRifleView) {
  // The world camera sees layer 0; the rifle camera, drawn after it, only layer 8.
  Camera& world = camera_at({0, 0, -5}, {0, 0, 0});
  world.clear_flags = CameraClear::solid_color;
  world.background = Color(0, 0, 0);
  world.culling_mask = 1u << 0;
  SceneObject& rifle_eye = engine_->create_object("Rifle Camera");
  rifle_eye.transform().set_position({0, 0, -5});
  Camera& rifle = rifle_eye.add<Camera>();
  rifle.depth = 1;
  // Clears depth but keeps the colours already drawn. A colour clear here would wipe out the blue
  // box that the world camera has just drawn.
  rifle.clear_flags = CameraClear::depth_only;
  rifle.culling_mask = 1u << 8;

  SceneObject& far_box = engine_->create_object("Far");
  far_box.transform().set_position({0, 0, 5});
  far_box.transform().set_local_scale({4, 4, 1});
  far_box.add<MeshRenderer>(PrimitiveMesh::box, Color(0, 0, 1)).material().unlit = true;
  SceneObject& gun = engine_->create_object("Gun");
  // Layer 8 is outside the world camera's mask, so red in the picture can only come from the rifle
  // camera. The far box stays on layer 0, which the rifle camera leaves out.
  gun.set_layer(8);
  gun.transform().set_position({0.5f, 0, -3});
  gun.add<MeshRenderer>(PrimitiveMesh::box, Color(1, 0, 0)).material().unlit = true;

  const Picture p = run_and_capture(1);
  EXPECT_EQ(renderer_->stats().cameras, 2);
  // Both samples lie on the faces towards the cameras: the gun's at z = -3.5 and the far box's at
  // z = 4.5. The second is taken at x = -1.5, to the left of the gun, which begins at x = 0.
  const std::uint8_t* gun_px = at_world(p, world, {0.5f, 0, -3.5f});
  EXPECT_GT(gun_px[0], 200) << "the rifle camera draws over the world";
  const std::uint8_t* far_px = at_world(p, world, {-1.5f, 0, 4.5f});
  EXPECT_GT(far_px[2], 200) << "the world camera's box stays behind";
}

TEST_F(GameRendererTest, TerrainTakesItsRenderersLookAndFadesIntoFog) {
  green_field_in_fog({-1000, 0, -100}, 0.004f);
  // The camera stands 10 m inside the field's near edge, so the bottom rows of the picture show
  // close ground, while the far sample lies about 690 m away, deep in the fog.
  Camera& camera = camera_at({0, 3, -90}, {0, 1.5f, 0});
  camera.far_clip = 3000;

  const Picture p = run_and_capture(1);
  EXPECT_EQ(renderer_->stats().meshes, 1);
  const std::uint8_t* near = pixel(p, 640, 710);
  EXPECT_GT(near[1], near[0] + 60) << "the terrain near the camera shows its green";
  const std::uint8_t* far = at_world(p, camera, {0, 0, 600});
  EXPECT_NEAR(far[0], 204, 6) << "the far terrain is fog";
  EXPECT_NEAR(far[1], 204, 6);
}

// Only the ground in view is drawn: what lies behind the camera, and what lies past the
// fog below the eye, where the sky's haze shows the same colour.
TEST_F(GameRendererTest, TerrainBehindTheCameraOrPastTheFogIsNotDrawn) {
  green_field_in_fog({-1000, 0, -1000}, 0.008f);  // nothing shows past about 300 m
  Camera& camera = camera_at({0, 3, 0}, {0, 2, 100});
  camera.far_clip = 3000;

  const Picture p = run_and_capture(1);
  // 64 x 64 cells of two triangles make 8192, so fewer than 2048 may be drawn. The camera stands
  // in the middle of the field, with much of it behind its back.
  constexpr int kWholeTerrain = 64 * 64 * 2;
  EXPECT_GT(renderer_->stats().triangles, 0);
  EXPECT_LT(renderer_->stats().triangles, kWholeTerrain / 4) << renderer_->stats().triangles;
  const std::uint8_t* near = pixel(p, 640, 710);
  EXPECT_GT(near[1], near[0] + 60) << "the ground in front still shows its green";
  // This point is 900 m ahead, far past the fog's reach. Leaving the ground out there must not
  // show as a seam, so the colour still has to be close to the fog's 204.
  const std::uint8_t* far = at_world(p, camera, {0, 0, 900});
  EXPECT_NEAR(far[0], 204, 8) << "past the fog the haze looks as fogged ground did";
}

TEST_F(GameRendererTest, ATerrainMeshRendererDrawsTheActiveTerrainInItsColour) {
  SceneObject& field = engine_->create_object("Terrain");
  field.transform().set_position({-100, 0, -100});
  field.add<Terrain>(
      TerrainData::from_function(17, {200, 0, 200}, [](float, float) { return 0.0f; }));
  SceneObject& ground = engine_->create_object("Ground");
  auto& cover = ground.add<MeshRenderer>(PrimitiveMesh::named, Color(0.9f, 0.9f, 0.1f));
  // The named mesh stands for the scene's active terrain. The terrain object has no renderer of
  // its own, so this cover alone decides the colour, and the ground keeps the terrain's place
  // although the cover sits at the origin.
  cover.mesh_name = kTerrainMeshName;
  Camera& camera = camera_at({0, 3, -20}, {0, 0, 0});
  camera.clear_flags = CameraClear::solid_color;

  const Picture p = run_and_capture(1);
  EXPECT_EQ(renderer_->stats().meshes, 1) << "the terrain is drawn once, in the cover's look";
  const std::uint8_t* ground_px = at_world(p, camera, {0, 0, 0});
  EXPECT_GT(ground_px[1], ground_px[2] + 60) << "yellow ground";
}

TEST_F(GameRendererTest, PointAndSpotLightsReachOnlyTheirRangeAndCone) {
  // With no ambient light and a sun of zero intensity, any brightness on the floor comes from the
  // lamp or the torch.
  render_settings().ambient_light = Color(0, 0, 0);
  SceneObject& sun = engine_->create_object("Sun");
  sun.add<hs::Light>().intensity = 0;
  SceneObject& floor = engine_->create_object("Floor");
  floor.transform().set_local_scale({40, 1, 40});
  floor.transform().set_position({0, -0.5f, 0});
  floor.add<MeshRenderer>(PrimitiveMesh::box, Color(1, 1, 1));
  SceneObject& lamp = engine_->create_object("Lamp");
  lamp.transform().set_position({-5, 1, 0});
  hs::Light& point = lamp.add<hs::Light>();
  point.kind = LightKind::point;
  // The lamp hangs 1 m up, so the floor point 4 m to its side is about 4.1 m away and out of
  // range, while the point right below is 1 m away.
  point.range = 3;
  SceneObject& torch = engine_->create_object("Torch");
  torch.transform().set_position({5, 2, 0});
  torch.transform().look_at({5, 0, 0});
  hs::Light& spot = torch.add<hs::Light>();
  spot.kind = LightKind::spot;
  spot.range = 10;
  // From 2 m up, the floor point 3 m aside is about 56 degrees off the torch's axis and outside
  // the cone. It is only 3.6 m away, well within the range of 10, so the cone alone must keep it
  // dark.
  spot.spot_angle = 40;
  Camera& camera = camera_at({0, 12, -6}, {0, 0, 0});
  camera.clear_flags = CameraClear::solid_color;
  camera.background = Color(0, 0, 0);

  const Picture p = run_and_capture(1);
  EXPECT_GT(at_world(p, camera, {-5, 0, 0})[0], 150) << "under the lamp";
  EXPECT_LT(at_world(p, camera, {-5, 0, 4})[0], 10) << "beyond the lamp's range";
  EXPECT_GT(at_world(p, camera, {5, 0, 0})[0], 150) << "inside the torch's cone";
  EXPECT_LT(at_world(p, camera, {5, 0, 3})[0], 10) << "outside the torch's cone";
  EXPECT_LT(at_world(p, camera, {0, 0, 6})[0], 10) << "nothing lights the rest";
}

TEST_F(GameRendererTest, TheSunCastsShadowsAboveTheLowestQualityLevels) {
  sun_over_a_white_floor();
  SceneObject& crate = engine_->create_object("Crate");
  crate.transform().set_position({0, 2, 3});
  crate.add<MeshRenderer>(PrimitiveMesh::box, Color(1, 1, 1));
  Camera& camera = camera_at({0, 10, -8}, {0, 0, 0});

  // Returns the red of two floor points at the same z: one straight below the crate, one 3 m
  // aside. The camera sees the first one past the crate: its line of sight has come down to the
  // crate's underside, y = 1.5, at z = 1.35, while the crate begins at z = 2.5.
  auto shade = [&](int frames) {
    const Picture p = run_and_capture(frames);
    return std::pair<int, int>{at_world(p, camera, {0, 0, 3})[0],
                               at_world(p, camera, {3, 0, 3})[0]};
  };
  set_quality_level(3);
  const auto [shadowed, lit] = shade(1);
  EXPECT_LT(shadowed + 60, lit) << "the crate's shadow on the floor";
  // The same scene is drawn again one frame later, so the new quality level has to take effect
  // without rebuilding anything.
  set_quality_level(0);
  const auto [plain, plain_lit] = shade(2);
  EXPECT_NEAR(plain, plain_lit, 3) << "no shadows on the lowest level";
}

// An animal's shadow falls where its skinned body is posed, not where its model stands:
// the root bone is carried 4 m aside, and the shadow goes with it.
TEST_F(GameRendererTest, ASkinnedBodyCastsItsShadowInItsPose) {
  sun_over_a_white_floor();
  const ModelRef deer = find_model("deer");
  ASSERT_TRUE(deer);
  SceneObject& animal = engine_->create_object("Deer");
  animal.transform().set_position({0, 2, 3});  // off the floor, so the shadow shows beside it
  const PlacedModel placed = place_model(animal, deer);
  SceneObject* root = placed.node(*deer, "Root");
  ASSERT_NE(root, nullptr);
  // Moves the bone in world space and leaves the animal's own object where it was. A shadow cast
  // from the model's place would then fall 4 m away from the posed body.
  const Vec3 posed = root->transform().position() + Vec3{4, 0, 0};
  root->transform().set_position(posed);
  Camera& camera = camera_at({0, 12, -8}, {2, 0, 3});
  set_quality_level(3);
  const Picture p = run_and_capture(1);
  // The darkest of a few floor points round the spot below the posed body's middle.
  auto darkest_near = [&](Vec3 centre) {
    // Takes the least red of nine points in a 0.6 m square, so the check does not hang on one
    // exact spot of a narrow or uneven shadow.
    int least = 255;
    for (float dx : {-0.3f, 0.0f, 0.3f})
      for (float dz : {-0.3f, 0.0f, 0.3f})
        least = std::min<int>(least, at_world(p, camera, {centre.x + dx, 0, centre.z + dz})[0]);
    return least;
  };
  const int under_pose = darkest_near({posed.x, 0, posed.z});
  // The floor below the unposed place is the lit reference. Even its darkest point must be clearly
  // brighter than the shadow.
  const int under_model = darkest_near({0, 0, 3});
  EXPECT_LT(under_pose + 60, under_model) << "the posed body's shadow on the floor";
}

TEST_F(GameRendererTest, TheLowestLevelDrawsTheWorldSmallerAndTheUiAtFullSize) {
  SceneObject& sign = engine_->create_object("Sign");
  sign.add<MeshRenderer>(PrimitiveMesh::quad, Color(1, 1, 1)).material().unlit = true;
  Camera& camera = camera_at({0, 0, -3}, {0, 0, 0});
  camera.clear_flags = CameraClear::solid_color;
  camera.background = Color(0, 0, 0);
  SceneObject& canvas = engine_->create_object("Canvas");
  canvas.add<Canvas>();
  SceneObject& bar = engine_->create_object("Bar", &canvas);
  bar.add<UIRect>().place({0, 0}, {20, 20}, {200, 50});
  bar.add<Image>().color = Color(1, 1, 1);

  struct Case {
    int level, world_width, world_height;
    bool soft_world;
  };
  int frames = 0;
  // Level 0 draws the world at 0.625 of the window's size, 800 x 450 for 1280 x 720, and level 3
  // at full size. The frame count is carried from one case to the next because each run needs a
  // higher total.
  for (const Case c : {Case{0, 800, 450, true}, Case{3, 1280, 720, false}}) {
    set_quality_level(c.level);
    const Picture p = run_and_capture(++frames);
    EXPECT_EQ(renderer_->stats().world_width, c.world_width) << c.level;
    EXPECT_EQ(renderer_->stats().world_height, c.world_height) << c.level;
    ASSERT_GT(pixel(p, 640, 360)[0], 200) << c.level << ": the sign is drawn";
    // The span from 400 to 880 crosses the sign's left and right edges. Stretching the smaller
    // picture blends white into black there; at full size each pixel is one or the other.
    EXPECT_EQ(soft_pixels(p, 360, 400, 880) > 0, c.soft_world) << c.level << ": the sign's edges";
    EXPECT_GT(pixel(p, 120, 675)[0], 200) << c.level << ": the bar is drawn";
    // The row runs through the bar and past both its ends at x = 20 and 220, over a black
    // background. A soft pixel here would mean that the canvas had been scaled along with the
    // world.
    EXPECT_EQ(soft_pixels(p, 675, 0, 300), 0) << c.level << ": the bar's edges stay sharp";
  }
}

// Thousands of copies of a model are drawn in a handful of calls, the far ones as cards;
// what the fog swallows is not drawn at all.
TEST_F(GameRendererTest, ThousandsOfCopiesDrawInAFewCalls) {
  SceneObject& sun = engine_->create_object("Sun");
  sun.transform().set_euler_angles({50, -30, 0});
  sun.add<hs::Light>();
  SceneObject& stand = engine_->create_object("Stand");
  auto& copies = stand.add<MeshInstances>();
  copies.mesh_name = "tree_pine";
  std::vector<MeshInstance> placed;
  placed.reserve(6000);
  for (int i = 0; i < 6000; ++i) {
    // 6000 trees fill 100 rows, from 8 m to 1196 m ahead and from -360 to 348 m across. The turn
    // of i * 37 % 360 varies the trees in a fixed way: tree 10 gets 370 % 360 = 10 degrees.
    const int row = i / 60, column = i % 60;  // 60 a row, 12 m apart
    placed.push_back({{static_cast<float>(column) * 12 - 360, 0, static_cast<float>(row) * 12 + 8},
                      static_cast<float>(i * 37 % 360),
                      1});
  }
  copies.set_instances(std::move(placed));
  Camera& camera = camera_at({0, 3, 0}, {0, 3, 50});
  // Reaches past the last row, so the far clip plane is not what removes trees from the count.
  camera.far_clip = 2000;
  camera.clear_flags = CameraClear::solid_color;
  camera.background = Color(0, 0, 1);
  set_quality_level(3);

  const Picture p = run_and_capture(1);
  const RenderStats& stats = renderer_->stats();
  EXPECT_GT(stats.instances, 500) << "the trees in view are drawn";
  EXPECT_LT(stats.instances, 6000) << "the trees out of view are not";
  EXPECT_LE(stats.draw_calls, 12) << "models, reduced models, cards and their shadows";
  const std::uint8_t* trunk_row = pixel(p, 640, 360);
  EXPECT_LT(trunk_row[2], 200) << "the forest stands in front of the blue";

  render_settings().fog = true;
  // The nearest tree stands 8 m ahead, already past the fog's reach, so the count must fall to
  // zero. This run is for the counters alone, and its picture is dropped.
  render_settings().fog_density = 0.5f;  // nothing beyond 5 m
  run_and_capture(2);
  EXPECT_EQ(renderer_->stats().instances, 0) << "the fog hides every tree";
}

// A terrain with a surface is drawn in its ground's textures: sand, then snow.
TEST_F(GameRendererTest, TerrainSurfaceShowsItsGround) {
  SceneObject& ground = engine_->create_object("Terrain");
  ground.transform().set_position({-500, 0, -500});
  ground.add<Terrain>(
      TerrainData::from_function(65, {1000, 0, 1000}, [](float, float) { return 0.0f; }));
  auto& surface = ground.add<TerrainSurface>();
  // All four ground colours are set to the same value, so the expected tint does not depend on how
  // the surface mixes them at the sampled spot.
  surface.look.kind = GroundKind::sand;
  surface.look.low = surface.look.high = surface.look.patch = surface.look.second =
      Color(0.85f, 0.7f, 0.45f);
  Camera& camera = camera_at({0, 2, 0}, {0, 0, 10});
  camera.clear_flags = CameraClear::solid_color;
  const Picture sand = run_and_capture(1);
  // Points into the sand picture, which therefore has to stay alive for the comparison with snow
  // at the end.
  const std::uint8_t* s = pixel(sand, 640, 650);
  EXPECT_GT(s[0], s[2] + 40) << "warm sand";

  // The look is edited in place with no further call, and the next frame must already show it.
  surface.look.kind = GroundKind::snow;
  surface.look.low = surface.look.high = surface.look.patch = surface.look.second =
      Color(0.9f, 0.93f, 0.97f);
  const Picture snow = run_and_capture(2);
  const std::uint8_t* w = pixel(snow, 640, 650);
  EXPECT_NEAR(w[0], w[2], 30) << "white snow";
  // Sand is poor in blue and snow is not, so the rise in blue shows that the ground really changed
  // between the two pictures.
  EXPECT_GT(w[2], s[2] + 60);
}

TEST(QualityBudget, LowestLevelsSkipShadowsAndEveryLevelSpendsAtLeastTheOneBelow) {
  for (int level : {0, 1}) {
    EXPECT_EQ(quality_budget(level).shadow_size, 0) << level;
    EXPECT_EQ(quality_budget(level).shadow_filter, ShadowFilter::off) << level;
  }
  for (int level = 1; level < static_cast<int>(quality_names().size()); ++level) {
    const QualityBudget lo = quality_budget(level - 1), hi = quality_budget(level);
    EXPECT_GE(hi.shadow_size, lo.shadow_size) << level;
    // Comparing the filters as numbers relies on their enum being ordered from the cheapest to the
    // most costly.
    EXPECT_GE(static_cast<int>(hi.shadow_filter), static_cast<int>(lo.shadow_filter)) << level;
    EXPECT_GE(hi.instances.keep_share, lo.instances.keep_share) << level;
    EXPECT_GE(hi.instances.distance_scale, lo.instances.distance_scale) << level;
    EXPECT_GE(hi.ground_detail_distance, lo.ground_detail_distance) << level;
  }
  // A level far beyond the last one is accepted and gives the same shadow size as level 5.
  EXPECT_EQ(quality_budget(99).shadow_size, quality_budget(5).shadow_size) << "clamped";
}

}  // namespace
}  // namespace hs::testing
