// advertisement_utility_prefab.h: the advert service object, AdvertisementUtility with the shipped
// settings (settings/orvo_app_setting_data.json, settings/orvo_placement_id_data.json). The first
// scene that holds it keeps it for the whole run; later copies remove themselves.
#pragma once

class Engine;
class Object;
class Scene;
struct Prefab;

const Prefab& advertisementUtilityPrefab();
Object& addAdvertisementUtility(Scene& scene);   // the prefab built as a top-level object of the scene

// Hands the run's advertising network (if one is installed) the placements of the shipped settings:
// the network serves those and no others.
void serveAdvertPlacements(Engine& engine);
