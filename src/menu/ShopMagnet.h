#pragma once

class SceneObject;

// The magnet's shop display: switched off, switched on, and the price tag shown until bought.
struct ShopMagnet {
    SceneObject* botonInactivo = nullptr;
    SceneObject* botonActivo = nullptr;
    SceneObject* priceBut = nullptr;
    SceneObject* priceDimmed = nullptr;  // covers the price while the hearts do not reach it
};
