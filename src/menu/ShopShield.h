#pragma once

class SceneObject;

// The shield's shop display: one look per number of shields held.
struct ShopShield {
    SceneObject* botonInactivo = nullptr;
    SceneObject* botonActivo = nullptr;
    SceneObject* botonActivo2 = nullptr;
    SceneObject* priceDimmed = nullptr;  // covers the price while the hearts do not reach it
};
