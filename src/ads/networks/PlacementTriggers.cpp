#include "ads/networks/PlacementTriggers.h"

#include "ads/config/ReaderXMLController.h"
#include "ads/networks/Adscaller.h"
#include "core/Instance.h"
#include "platform/services/device.h"

namespace {

Adscaller* caller() {
  return Live(Adscaller::instance);
}

}  // namespace

void Mainplayprefab::on_create() {
  // The copy is the configuration reader; when it is done it creates the ad caller object.
  if (onetime && xml_Readerobj) engine().instantiate(xml_Readerobj);
}

void Mainplayprefab::on_start() {
  engine().time().time_scale = 1.0f;
  if (onetime) {
    onetime = false;
    // The adapter normally does not exist yet; it puts up its banner when it starts.
    if (hs::is_android())
      if (Adscaller* c = caller()) c->show_smartbanner();
    return;
  }
  if (Adscaller* c = caller()) {
    c->show_smartbanner();
    c->on_levelselection();
  }
}

void MainMenuadloader::on_enable() {
  // The engine frees what nothing references on its own; only the placement remains.
  if (!onetime)
    if (Adscaller* c = caller()) c->on_levelselection();
  onetime = false;
}

void Levelselectionprefab::on_enable() {
  engine().time().time_scale = 1.0f;
  if (Adscaller* c = caller()) {
    c->show_smartbanner();
    return;
  }
  // The reader has not finished: the ad layer starts with what it knows so far (at the
  // latest once the packaged file is applied), and the reader then sees the flag and makes
  // no second one.
  const std::shared_ptr<ReaderXMLData>& reader = ReaderXMLController::instance.get();
  if (reader && !reader->is_Available_adscallerobj) {
    reader->is_Available_adscallerobj = true;
    reader->start_adscallerobj_when_configured();
  }
}

void Gameplayprefab::on_create() {
  if (Adscaller* c = caller()) c->show_smartbanner();
}

void onenableLSelection::on_enable() {
  if (!isInterstitial) return;
  if (Adscaller* c = caller()) c->on_levelselection();
}

void onenableexit::on_enable() {
  if (!isInterstitial) return;
  if (Adscaller* c = caller()) c->on_exit_AD();
}

void onenablefailsuccess::on_enable() {
  Adscaller* c = caller();
  if (!c) return;
  if (isInterstitial)
    c->on_fail_sucess_commercial_AD();
  else
    c->on_pause_AD();
}
