/*
 * Forwards backend events to the panel's handler slots, doing nothing when a slot is empty.
 * Painting goes to the parent form's OnPaint, so it needs a parent.
 */
#include "platform/panel.h"

void TPanel::DoPaint() {
    if (Parent && Parent->OnPaint) Parent->OnPaint(Parent);
}

void TPanel::DoResize() {
    if (OnResize) OnResize(this);
}

void TPanel::DoClick() {
    if (OnClick) OnClick(this);
}

void TPanel::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TPanel::DoMouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TPanel::DoMouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
