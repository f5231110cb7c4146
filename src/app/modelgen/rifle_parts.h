#pragma once
// The parts of one rifle, each added to a mesh in the rifle's own space: the bore along +z
// (the muzzle forward), y up, x to the right, the origin on the bore over the magazine well.
// Moving parts are built where they rest, so their nodes sit at the origin or at a pivot.
#include "app/modelgen/mesh_data.h"
#include "app/modelgen/rifle_table.h"

namespace modelgen {

// Where the parts of one rifle meet, worked out from its row.
struct RifleLayout {
  float receiver_rear = -0.13f, receiver_front = 0.09f, receiver_top = 0.0165f;
  float butt_z = -0.40f;
  float trigger_z = -0.05f;
  float muzzle_z = 0.65f;
  float scope_y = 0.045f, scope_z = 0;
  Vec3 grip_top, grip_bottom;  // the axis of the pistol grip, or of the wrist
  float hand_z = 0.26f;        // where the left hand holds the fore-end
  float forend_top = 0, forend_bottom = -0.04f, forend_half_width = 0.02f;  // at hand_z
  float magazine_z = 0.03f, magazine_top = -0.044f, magazine_depth = 0.02f;
  Vec3 bolt_knob;
  float bolt_travel = 0.085f;
  Vec3 trigger_pivot, lever_pivot, hammer_pivot;
};
RifleLayout lay_out_rifle(const RifleRow& row);

// Static parts.
void add_stock(MeshData& mesh, const RifleRow& row, const RifleLayout& l);
void add_receiver(MeshData& mesh, const RifleRow& row, const RifleLayout& l);
void add_barrel(MeshData& mesh, const RifleRow& row, const RifleLayout& l);
void add_scope(MeshData& mesh, const RifleRow& row, const RifleLayout& l);
void add_fittings(MeshData& mesh, const RifleRow& row,
                  const RifleLayout& l);  // guard, swivels, bipod

// Moving parts, each in the space of its node (see the pivots of the layout).
MeshData bolt_mesh(const RifleRow& row, const RifleLayout& l);
MeshData trigger_mesh(const RifleRow& row);
MeshData magazine_mesh(const RifleRow& row, const RifleLayout& l);
MeshData lever_mesh(const RifleRow& row);
MeshData hammer_mesh(const RifleRow& row);

// The hunter's hands on the grip and the fore-end, and the arms back to the shoulders.
MeshData right_arm_mesh(const RifleLayout& l);
MeshData left_arm_mesh(const RifleLayout& l);

}  // namespace modelgen
