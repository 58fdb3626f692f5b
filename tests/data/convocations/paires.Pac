<!DOCTYPE html>
                <div class="container-table">
            1. PAIRE NORD
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
<span>M.</span> Jérôme MARTIN 45
<span>M.</span> Anne O&#39;NEIL 12
            <br>
</div>
            <br>
            <br>
57 <span>M.</span> Jérôme MARTIN 45
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            2. PAIRE SUD
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
<span>M.</span> Loïc DURAND 32
<span>M.</span> Paul INCONNU 20
            <br>
</div>
            <br>
            <br>
52 <span>M.</span> Loïc DURAND 32
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
            <br>
