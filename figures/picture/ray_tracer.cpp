#include "figures/picture/ray_tracer.h"

#include <tachyon.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "base/failure.h"

namespace nerovix {

namespace {

// Every transparent layer a ray passes costs one level of recursion; nested
// surfaces seen through each other need many.
constexpr int ray_depth = 64;

void quiet(int, char*) {}

void initialise_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    rt_set_ui_message(quiet);
    rt_set_ui_progress(nullptr);
    if (rt_initialize(nullptr, nullptr) < 0) throw Failure("the ray tracer cannot be started");
  });
}

// The ray tracer's frame is left-handed: looking along +z from -z, x to the
// right and y up. Mirroring z keeps the picture as a right-handed view sees it.
apivector tachyon_vector(const ViewPoint& p) { return rt_vector(p.x, p.y, -p.z); }

apicolor tachyon_colour(const RgbColour& c) {
  return rt_color(static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue));
}

}  // namespace

RayTracer::RayTracer(const RayTracerView& view) : view_(view) {
  if (view.width <= 0 || view.height <= 0) {
    throw Failure("ray tracer: a picture of " + std::to_string(view.width) + " x " + std::to_string(view.height) +
                  " pixels");
  }
  initialise_once();
  scene_ = rt_newscene();
  if (scene_ == nullptr) throw Failure("ray tracer: no scene could be made");
  SceneHandle scene = scene_;
  rt_verbose(scene, 0);
  rt_resolution(scene, view.width, view.height);
  rt_set_numthreads(scene, static_cast<int>(view.threads > 0 ? view.threads : 1));
  rt_aa_maxsamples(scene, view.antialiasing_samples);
  rt_camera_projection(scene, RT_PROJECTION_ORTHOGRAPHIC);
  rt_camera_raydepth(scene, ray_depth);
  rt_background(scene, tachyon_colour(view.background));
  rt_trans_mode(scene, RT_TRANS_VMD);
  rt_trans_max_surfaces(scene, std::clamp(view.transparent_layers, 1, ray_depth));
  rt_shadow_filtering(scene, 1);
  rt_image_clamp(scene);
  rt_normal_fixup_mode(scene, RT_NORMAL_FIXUP_OFF);
  // Antialiasing and ambient occlusion, without the costs of the full
  // shader: measured on the benchmark scene, it draws the same picture in
  // half the time.
  rt_shadermode(scene, RT_SHADER_HIGH);
  if (view.occlusion_samples > 0) rt_ambient_occlusion(scene, view.occlusion_samples, rt_color(0.6f, 0.6f, 0.6f));

  // The light from behind the viewer: it shines along the view.
  apitexture light{};
  light.col = rt_color(1, 1, 1);
  light.opacity = 1;
  rt_directional_light(scene, rt_texture(scene, &light), rt_vector(0, 0, 1));
}

RayTracer::~RayTracer() {
  if (scene_ != nullptr) rt_deletescene(scene_);
}

RayTracer::Material RayTracer::material(const RgbColour& colour, double opacity, Occlusion occlusion) {
  apitexture texture{};
  texture.texturefunc = RT_TEXTURE_CONSTANT;
  texture.col = tachyon_colour(colour);
  texture.shadowcast = occlusion == Occlusion::occludes ? 1 : 0;
  texture.ambient = 0.3;
  texture.diffuse = 0.7;
  texture.specular = 0;
  texture.opacity = opacity;
  void* made = rt_texture(scene_, &texture);
  rt_tex_phong(made, 0.3, 40, RT_PHONG_PLASTIC);
  return {made};
}

void RayTracer::triangle(const Material& material, const ViewPoint (&v)[3], const ViewPoint (&n)[3]) {
  note_depth({v[0].z, v[1].z, v[2].z});
  // The mirror turns the winding round; the ray tracer wants it to agree
  // with the normals.
  rt_stri(scene_, material.texture, tachyon_vector(v[0]), tachyon_vector(v[2]), tachyon_vector(v[1]),
          tachyon_vector(n[0]), tachyon_vector(n[2]), tachyon_vector(n[1]));
}

void RayTracer::triangle(const Material& material, const ViewPoint (&v)[3], const ViewPoint (&n)[3],
                         const RgbColour (&c)[3]) {
  note_depth({v[0].z, v[1].z, v[2].z});
  rt_vcstri(scene_, material.texture, tachyon_vector(v[0]), tachyon_vector(v[2]), tachyon_vector(v[1]),
            tachyon_vector(n[0]), tachyon_vector(n[2]), tachyon_vector(n[1]), tachyon_colour(c[0]),
            tachyon_colour(c[2]), tachyon_colour(c[1]));
}

void RayTracer::sphere(const Material& material, const ViewPoint& centre, double radius) {
  note_depth({centre.z + std::fabs(radius)});
  rt_sphere(scene_, material.texture, tachyon_vector(centre), radius);
}

void RayTracer::cylinder(const Material& material, const ViewPoint& a, const ViewPoint& b, double radius) {
  const ViewPoint axis{b.x - a.x, b.y - a.y, b.z - a.z};
  if (axis.x == 0 && axis.y == 0 && axis.z == 0) return;
  note_depth({a.z + std::fabs(radius), b.z + std::fabs(radius)});
  rt_fcylinder(scene_, material.texture, tachyon_vector(a), tachyon_vector(axis), radius);
}

void RayTracer::note_depth(std::initializer_list<double> towards_viewer) {
  for (const double z : towards_viewer) {
    if (std::isfinite(z)) nearest_ = std::max(nearest_, z);
  }
}

std::vector<unsigned char> RayTracer::render() {
  if (rendered_) throw Failure("ray tracer: a scene renders once");
  rendered_ = true;
  const auto row = static_cast<std::size_t>(view_.width) * 3;
  const auto rows = static_cast<std::size_t>(view_.height);
  std::vector<unsigned char> pixels(row * rows);
  rt_rawimage_rgb24(scene_, pixels.data());
  // Just in front of the nearest object: the orthographic view is the same
  // from any distance, and a short one keeps the hit points precise.
  const double distance = nearest_ + 1;
  rt_camera_position(scene_, rt_vector(0, 0, -distance), rt_vector(0, 0, 1), rt_vector(0, 1, 0));
  rt_camera_frustum(scene_, view_.left, view_.right, view_.bottom, view_.top);
  rt_renderscene(scene_);
  // The ray tracer stores the bottom row first.
  for (std::size_t y = 0; y < rows / 2; ++y) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((y + 1) * row),
                     pixels.begin() + static_cast<std::ptrdiff_t>((rows - 1 - y) * row));
  }
  return pixels;
}

}  // namespace nerovix
