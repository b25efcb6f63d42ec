// Figures (everything the view draws, placed by a position, a scale and a rotation, with a bounding box
// for fitting the view) and the camera applied on the projection before each frame.
#pragma once

#include <functional>

// The empty box: a signed 64-bit count of ten-thousandths at its largest, as the nearest double.
constexpr double FigureEmptyMin = 922337203685477.5807;
constexpr double FigureEmptyMax = -922337203685477.5807;

class tglfigure {
  public:
    tglfigure() = default;
    virtual ~tglfigure() = default;

    // Draws the figure in its own coordinates; a plain figure calls OnDraw when one is set.
    virtual void Draw();
    // Sets every field back to its starting value.
    virtual void Reset();
    // Draws the figure with its transform, on the model-view matrix, restoring the matrix afterwards.
    void Render();

    double X = 0, Y = 0, Z = 0;
    double RotX = 0, RotY = 0, RotZ = 0;
    double ScaleX = 1.0, ScaleY = 1.0, ScaleZ = 1.0;
    double MinX = FigureEmptyMin, MinY = FigureEmptyMin, MinZ = FigureEmptyMin;
    double MaxX = FigureEmptyMax, MaxY = FigureEmptyMax, MaxZ = FigureEmptyMax;
    std::function<void()> OnDraw;
};

class TGLCamera {
  public:
    float GetX() const { return X; }
    float GetY() const { return Y; }
    void SetX(float value) { X = value; }
    void SetY(float value) { Y = value; }
    void SetZ(float value) { Z = value; }
    // Multiplies the projection matrix by the camera's transform and leaves the projection selected.
    void Apply() const;

    float X = 0, Y = 0, Z = 5.0f;
    float RotX = 0, RotY = 0, RotZ = 0;
};
