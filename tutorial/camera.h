// The tutorial camera: magnifies the finished frame towards a region,
// easing there on a critically damped spring so that it never overshoots.
#pragma once

namespace qv::tutorial {

struct Camera {
    double viewMinX = 0, viewMinY = 0, viewMaxX = 0, viewMaxY = 0; // width 0: not yet known
    double centreX = 0, centreY = 0;
    double zoom = 1;
    double velocityX = 0, velocityY = 0;
    double zoomVelocity = 0; // in ln(zoom) per second
    double targetX = 0, targetY = 0;
    double targetZoom = 1;
    bool frozen = false;

    void Frame(double minX, double minY, double maxX, double maxY, double margin, double maxZoom);
    void Update(double seconds);
    bool IsMoving() const;
    // Keeps a centre inside the view at zoom z, so nothing outside shows.
    void ClampCentre(double& x, double& y, double z) const;
    double MapX(double x) const { return (x - centreX) * zoom + (viewMinX + viewMaxX) / 2; }
    double MapY(double y) const { return (y - centreY) * zoom + (viewMinY + viewMaxY) / 2; }
};

} // namespace qv::tutorial
