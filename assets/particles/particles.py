"""Particle definitions of the stage backgrounds, written as particle-designer property lists.

The game places each system at (1.2 W, 0.5 H), just off the right edge, so leaves and petals
are emitted over the whole height there and blow leftwards across the screen. Distances,
sizes, speeds and accelerations are in design points and double in the HD lists.
"""

# style -> stage -> colour (r, g, b) and the differences between stages
STYLES = {
    "leaf": {"count": 40, "life": 9.0, "speed": 55, "size": 14, "spin": 360,
             "colors": {1: (0.75, 1.0, 0.6), 2: (1.0, 0.75, 0.4), 3: (0.7, 1.0, 0.75)}},
    "flower": {"count": 30, "life": 10.0, "speed": 40, "size": 10, "spin": 180,
               "colors": {1: (1.0, 0.85, 0.92), 2: (1.0, 0.95, 0.8), 3: (1.0, 1.0, 1.0)}},
}


def definition(style: str, stage: int, texture: str, scale: int) -> dict:
    st = STYLES[style]
    r, g, b = st["colors"][stage]
    k = float(scale)
    return {
        "configName": f"{style}_cj{stage}",
        "emitterType": 0,
        "maxParticles": st["count"],
        "duration": -1.0,
        "particleLifespan": st["life"],
        "particleLifespanVariance": 2.0,
        "angle": 190.0,
        "angleVariance": 15.0,
        "speed": st["speed"] * k,
        "speedVariance": 15.0 * k,
        "gravityx": -5.0 * k,
        "gravityy": -6.0 * k,
        "radialAcceleration": 0.0,
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": 10.0 * k,
        "sourcePositionVariancey": 160.0 * k,
        "startParticleSize": st["size"] * k,
        "startParticleSizeVariance": 4.0 * k,
        "finishParticleSize": st["size"] * 0.8 * k,
        "finishParticleSizeVariance": 3.0 * k,
        "emissionRate": st["count"] / st["life"],
        "rotationStart": 0.0,
        "rotationStartVariance": 180.0,
        "rotationEnd": float(st["spin"]),
        "rotationEndVariance": 90.0,
        "startColorRed": r, "startColorGreen": g, "startColorBlue": b, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.1, "startColorVarianceGreen": 0.1,
        "startColorVarianceBlue": 0.1, "startColorVarianceAlpha": 0.0,
        "finishColorRed": r, "finishColorGreen": g, "finishColorBlue": b, "finishColorAlpha": 0.6,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0,
        "finishColorVarianceBlue": 0.0, "finishColorVarianceAlpha": 0.0,
        "maxRadius": 0.0, "maxRadiusVariance": 0.0, "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": 770,
        "blendFuncDestination": 771,
        "textureFileName": texture,
    }
