// The camera's spring: stiffness 81, damping 18, stepped at 240 Hz whatever
// the frame rate, so the motion is the same on every computer.
#include "tutorial/camera.h"

#include <algorithm>
#include <cmath>

namespace qv::tutorial {

namespace {

// Half a view is kept free at both ends. With a view from 0 to 800 at zoom 2, halfView is 200 and
// the centre stays within 200 to 600. At zoom 1 the bounds meet in the middle. high isn't let
// below low, which std::clamp requires.
double ClampAxis(double v, double lo, double hi, double halfView)
{
    double low = lo + halfView;
    double high = std::max(hi - halfView, low);
    return std::clamp(v, low, high);
}

} // namespace

void Camera::ClampCentre(double& x, double& y, double z) const
{
    x = ClampAxis(x, viewMinX, viewMaxX, (viewMaxX - viewMinX) / 2 / z);
    y = ClampAxis(y, viewMinY, viewMaxY, (viewMaxY - viewMinY) / 2 / z);
}

void Camera::Frame(double minX, double minY, double maxX, double maxY, double margin, double maxZoom)
{
    double viewW = viewMaxX - viewMinX, viewH = viewMaxY - viewMinY;
    if (frozen || viewW <= 0)
        return;
    // The smaller zoom fits the whole region: 800 of view over a region of 100 with margins of 50
    // gives 4. The 1.0 avoids dividing by zero for an empty region.
    double zx = viewW / std::max(maxX - minX + 2 * margin, 1.0);
    double zy = viewH / std::max(maxY - minY + 2 * margin, 1.0);
    double z = std::min(zx, zy);
    if (z > maxZoom)
        z = maxZoom;
    if (z < 1)
        z = 1;
    targetZoom = z;
    targetX = (minX + maxX) / 2;
    targetY = (minY + maxY) / 2;
    ClampCentre(targetX, targetY, z);
}

void Camera::Update(double seconds)
{
    const double step = 1.0 / 240;
    // Zoom is sprung as its logarithm, so going from 1 to 2 feels like going from 2 to 4.
    double a = std::log(zoom), c = std::log(targetZoom), d = std::max(seconds, 0.0);
    while (d > 0) {
        // The last step covers only what is left of the time.
        double h = std::min(step, d);
        d -= step;
        zoomVelocity += (-18 * zoomVelocity - 81 * (a - c)) * h;
        velocityX += (-18 * velocityX - 81 * (centreX - targetX)) * h;
        velocityY += (-18 * velocityY - 81 * (centreY - targetY)) * h;
        centreX += velocityX * h;
        centreY += velocityY * h;
        a += zoomVelocity * h;
    }
    zoom = std::max(std::exp(a), 1.0);
    ClampCentre(centreX, centreY, zoom);
    if (!IsMoving()) {
        zoom = targetZoom;
        centreX = targetX;
        centreY = targetY;
        velocityX = velocityY = zoomVelocity = 0;
    }
}

bool Camera::IsMoving() const
{
    // Speeds count too, so a centre passing through its target isn't taken for one at rest.
    return std::fabs(centreX - targetX) > 0.25 || std::fabs(centreY - targetY) > 0.25
        || std::fabs(zoom - targetZoom) > 0.001 || std::fabs(velocityX) > 1 || std::fabs(velocityY) > 1
        || std::fabs(zoomVelocity) > 0.01;
}

} // namespace qv::tutorial
