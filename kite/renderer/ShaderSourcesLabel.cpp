// Sources of the label programs. Glyph textures keep the glyph's coverage (or
// its distance field) in alpha; outlined glyphs keep the outline in red.
#include "renderer/Shaders.h"

namespace kite {
namespace shaders {

// Distance-field text. Alpha rises from 0 to 1 as the field value goes from 0.46 to 0.54, then is
// scaled by the text colour's alpha, so a field value of 0.5 gives half of u_textColor.a.
const char* const kLabelDistanceFieldNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KT_Texture0, v_texCoord).a;
    // The edge sits at 0.5; a narrow band around it is smoothed.
    float width = 0.04;
    float alpha = smoothstep(0.5 - width, 0.5 + width, dist) * u_textColor.a;
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, alpha);
}
)";

// Distance-field glow. Above the edge band the colour is the text colour and below it the effect
// colour. Alpha is the larger of the edge term and the glow term: at a field value of 0.25, sqrt
// gives 0.5, the glow term is 0 and the pixel is clear.
const char* const kLabelDistanceFieldGlowFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    float dist = texture2D(KT_Texture0, v_texCoord).a;
    float alpha = smoothstep(0.46, 0.54, dist);
    // The glow fades out over the outer half of the field.
    float mu = smoothstep(0.5, 1.0, sqrt(dist));
    vec4 color = u_effectColor * (1.0 - alpha) + u_textColor * alpha;
    gl_FragColor = v_fragmentColor * vec4(color.rgb, max(alpha, mu) * color.a);
}
)";

// Plain glyphs. Texture alpha is coverage and scales the text colour's alpha; the texture's RGB is
// not used.
const char* const kLabelNormalFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

uniform vec4 u_textColor;

void main()
{
    gl_FragColor = v_fragmentColor * vec4(u_textColor.rgb, u_textColor.a * texture2D(KT_Texture0, v_texCoord).a);
}
)";

// Outlined glyphs. The colour blends from the effect colour to the text colour by glyph coverage,
// and alpha is the larger of coverage and outline. Texels with neither are discarded, so they
// write nothing.
const char* const kLabelOutlineFrag = R"(
#ifdef GL_ES
precision lowp float;
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif

uniform vec4 u_effectColor;
uniform vec4 u_textColor;

void main()
{
    vec4 texel = texture2D(KT_Texture0, v_texCoord);
    float fontAlpha = texel.a;
    float outlineAlpha = texel.r;
    if ((fontAlpha + outlineAlpha) > 0.0)
    {
        vec4 color = u_textColor * fontAlpha + u_effectColor * (1.0 - fontAlpha);
        gl_FragColor = v_fragmentColor * vec4(color.rgb, max(fontAlpha, outlineAlpha) * color.a);
    }
    else
    {
        discard;
    }
}
)";

}  // namespace shaders
}  // namespace kite
