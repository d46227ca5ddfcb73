#version 330 core
// Lit pass, fragment stage.
//
// Light: the sun is a point light at lightPosition (0, 0, 5), only five units
// over a 20 x 20 battlefield, so a plain inverse-square law would leave the
// corners black. Its reach is softened instead: intensity = lightPower /
// (lightPower + distance^2 / ReachPerPower), about 0.95 under the light and
// 0.6 at the map's corners. Diffuse and Blinn-Phong specular come from that
// light (the diffuse term wrapped a little, so that faces side-on to the
// light keep some of it); a sky/ground hemisphere term keeps faces turned
// away readable.
//
// Shadows: the world position, pushed off the surface along its normal, goes
// through depthBiasMVP into the sun's depth map (1024 texels over 20 units,
// 50 units of height over its depth range, seen from straight above). Two
// hardware-filtered lookups (each GL_LINEAR compare is a 2x2 percentage-closer
// filter) one texel either side of the point soften the edge over about four
// texels (0.08 units). They read level 0: the map's mip-maps hold averaged
// depths, which are no use to a depth compare.
// Bias: a point lifted k along its normal clears every texel within k of it
// on any slope, and the lookups reach two texels away, so the push is 2.5
// texels; a small constant lift covers the creases between terrain cells. On
// flat ground the push is straight up, so shadows stay under their casters; a
// caster less than 0.065 units above a surface does not shadow it.
//
// Strikes: a strike's flash is a warm point light at strikeFlash.xyz with
// strength strikeFlash.w (0: none), falling off with the square of the
// distance, that lights every surface facing it. The ground is darkened
// towards charred black by the scorch map (unit 2, one channel, 0 clean to
// 1 charred), which covers the world rectangle scorchArea = (minX, minY,
// 1 / width, 1 / depth). Both cost a texture read and a few operations per
// fragment whether or not a strike is showing (with no map bound the lookup
// reads 0), so the game also builds this program with STRIKE_LIGHT 0, which
// leaves them out, and draws with that while nothing is scorched or flashing.
//
// The colour texture (unit 0) is read only by the shell's and the water's
// materials, but a lookup costs every fragment of every material (a mip-mapped
// one above all); the game also builds this program with COLOR_TEXTURE 0,
// which leaves it out, and draws the other materials with that.
//
// Materials (colorMode): 1 the shell, its texture bright and self-lit; 2 a
// tank, tinted by uniformColor (clamped: health out of 0..1 gives values out
// of range); 3 the ground, coloured by height and slope; 4 the water, its
// texture with a glint, partly transparent; anything else a neutral grey.
//
// Cost: llvmpipe runs both sides of every branch, so each material only sets
// a few numbers and the expensive work (one texture read, two shadow reads,
// one pow) is shared.
in vec4 normalU;
in vec4 toLightV;

uniform sampler2D colorTexture;    // unit 0
uniform sampler2DShadow shadowMap; // unit 1, compare mode set by the sun
uniform int colorMode;
uniform vec3 uniformColor;
uniform vec4 lightColor;
uniform vec4 lightPower;
uniform vec3 lightPosition;
uniform mat4 V;            // world to eye
uniform mat4 depthBiasMVP; // world to shadow map: (s, t, depth) in [0, 1]
uniform sampler2D scorchMap; // unit 2
uniform vec4 scorchArea;     // (minX, minY, 1 / width, 1 / depth) of the map
uniform vec4 strikeFlash;    // world position, strength

out vec4 fragColor;

#ifndef STRIKE_LIGHT
#define STRIKE_LIGHT 1
#endif
#ifndef COLOR_TEXTURE
#define COLOR_TEXTURE 1
#endif

const vec3 SkyAmbient = vec3(0.36, 0.40, 0.48);
const vec3 GroundAmbient = vec3(0.22, 0.20, 0.16);
const float ReachPerPower = 8.0;      // squared world units of reach per unit of power
const float Wrap = 0.25;              // diffuse light wraps a little past the terminator
const float ShadowTexel = 1.0 / 1024.0;
const float NormalOffset = 0.05;      // world units, 2.5 texels
const float DepthBias = 0.0003;       // depth units, 0.015 world units
const float FadeStart = 17.0;         // distance where the far edge starts to dim
const float FadeEnd = 20.0;           // the camera's far plane
const float FarDim = 0.6;
const vec3 FlashColor = vec3(1.0, 0.62, 0.3);
const float FlashFalloff = 1.5;       // per squared world unit
const vec3 Charred = vec3(0.07, 0.06, 0.05);
const float ScorchDepth = 0.9;        // how far a fully charred texel darkens the ground

// Ground bands in world z; the water stands at about 0.3 to 0.35.
const float ShoreLow = 0.28;          // wet sand below, dry sand above
const float ShoreHigh = 0.36;         // sand turns into grass from here
const float HillLow = 0.6;            // grass fades to dry upland grass
const float HillHigh = 0.85;
const vec3 WetSand = vec3(0.62, 0.56, 0.40);
const vec3 Sand = vec3(0.78, 0.70, 0.50);
const vec3 Grass = vec3(0.36, 0.55, 0.22);
const vec3 UplandGrass = vec3(0.48, 0.55, 0.30);
const vec3 Earth = vec3(0.45, 0.38, 0.27);
const vec3 Rock = vec3(0.50, 0.48, 0.45);

float ramp(float low, float high, float x) { return clamp((x - low) / (high - low), 0.0, 1.0); }

vec3 groundColor(float height, float up)
{
    vec3 c = mix(WetSand, Sand, ramp(ShoreLow - 0.05, ShoreLow, height));
    c = mix(c, Grass, ramp(ShoreHigh, ShoreHigh + 0.06, height));
    c = mix(c, UplandGrass, ramp(HillLow, HillHigh, height));
    float steep = 1.0 - up; // 0 flat, 0.1 at a slope of about 1 in 2
    c = mix(c, Earth, ramp(0.03, 0.16, steep));
    return mix(c, Rock, ramp(0.15, 0.35, steep));
}

void main()
{
    vec3 toLight = toLightV.xyz;
    vec2 texCoord = vec2(normalU.w, toLightV.w);
    vec3 world = lightPosition - toLight;
    vec3 eye = -(V[3].xyz * mat3(V)); // the camera's world position (rigid view)
    vec3 toEye = eye - world;
    float eyeDistance2 = dot(toEye, toEye);
    vec3 e = toEye * inversesqrt(eyeDistance2);
    vec3 n = normalize(normalU.xyz);
    float ne = dot(n, e);
    n = ne < 0.0 ? -n : n; // nothing is culled: light the side that is seen
    float distance2 = dot(toLight, toLight);
    vec3 l = toLight * inversesqrt(distance2);
    vec3 h = normalize(l + e);
    float nl = dot(n, l);
    float facing = max(dot(n, h), 0.0);
#if COLOR_TEXTURE
    vec3 tex = texture(colorTexture, texCoord).rgb;
#else
    const vec3 tex = vec3(0.0); // drawn only for materials that do not read it
#endif
#if STRIKE_LIGHT
    float scorch = texture(scorchMap, (world.xy - scorchArea.xy) * scorchArea.zw).r;
#else
    const float scorch = 0.0;
#endif

    vec3 base = vec3(0.62, 0.62, 0.60);
    float shininess = 24.0;
    float gloss = 0.15;
    float alpha = 1.0;
    float selfLit = 0.0;
    if (colorMode == 1) {
        base = tex * 1.2;
        selfLit = 1.0;
    } else if (colorMode == 2) {
        base = 0.12 + 0.72 * clamp(uniformColor, 0.0, 1.0);
        shininess = 40.0;
        gloss = 0.35;
    } else if (colorMode == 3) {
        base = mix(groundColor(world.z, n.z), Charred, ScorchDepth * scorch);
        shininess = 8.0;
        gloss = 0.04 * (1.0 - scorch);
    } else if (colorMode == 4) {
        base = tex;
        shininess = 60.0;
        gloss = 4.0 * dot(tex, vec3(0.33)); // brighter ripples sparkle more
        float grazing = 1.0 - abs(ne);
        alpha = 0.6 + 0.3 * grazing * grazing * grazing;
    }

    // The map is orthographic: w stays 1.
    vec3 shadowCoord = (depthBiasMVP * vec4(world + n * NormalOffset, 1.0)).xyz - vec3(0.0, 0.0, DepthBias);
    float shadow = 0.5 * (textureLod(shadowMap, shadowCoord + vec3(ShadowTexel, ShadowTexel, 0.0), 0.0)
                        + textureLod(shadowMap, shadowCoord - vec3(ShadowTexel, ShadowTexel, 0.0), 0.0));
    vec3 direct = lightColor.rgb * lightPower.rgb / (lightPower.rgb + distance2 / ReachPerPower) * shadow;
    vec3 ambient = mix(GroundAmbient, SkyAmbient, 0.5 + 0.5 * n.z);
    vec3 color = base * (ambient + direct * max((nl + Wrap) / (1.0 + Wrap), 0.0))
        + direct * (gloss * pow(facing, shininess) * step(0.0, nl));
    color = mix(color, base, selfLit);
#if STRIKE_LIGHT
    vec3 toFlash = strikeFlash.xyz - world;
    float flashDistance2 = dot(toFlash, toFlash);
    float flashFacing = max(dot(n, toFlash) * inversesqrt(flashDistance2 + 1e-6), 0.0);
    color += base * FlashColor * (strikeFlash.w * flashFacing / (1.0 + FlashFalloff * flashDistance2));
#endif
    color *= 1.0 - FarDim * ramp(FadeStart * FadeStart, FadeEnd * FadeEnd, eyeDistance2);
    fragColor = vec4(color, alpha);
}
